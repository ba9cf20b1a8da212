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

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace tb::test
