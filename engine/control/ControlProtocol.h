#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

class World;

// What the automation protocol needs from the running app.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    virtual World& world() = 0;
    // Runs n whole frames (headless: of the fixed frame time).
    virtual void stepFrames(int n) = 0;
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    virtual void quit() = 0;
};

// The automation protocol: one JSON command per line in, one JSON reply per line out, always with
// "ok". A bad line gets {"ok": false, "error": ...} and the game goes on.
class ControlProtocol {
public:
    explicit ControlProtocol(ControlHost& host) : host_(host) {}
    std::string handle(const std::string& line);
    // Every command the protocol answers to, sorted.
    static std::vector<std::string_view> commandNames();

private:
    ControlHost& host_;
};

}  // namespace tb
