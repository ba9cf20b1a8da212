#pragma once

// Collects everything the game logs, down to debug lines, while it lives, so a test can see the
// warning a fault gives.

#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

namespace tb::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() const { return out_.str(); }
    bool has(const std::string& piece) const { return text().find(piece) != std::string::npos; }
    // How many lines logged so far hold `piece`.
    int lines(const std::string& piece) const {
        std::istringstream in(out_.str());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(piece) != std::string::npos) ++n;
        return n;
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace tb::test
