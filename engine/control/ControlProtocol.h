#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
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
    // Every command the protocol answers to, sorted: the engine's own and those the game added.
    static std::vector<std::string_view> commandNames();

    // A command of the game's own (the engine knows nothing of ads, say): it reads the command,
    // acts on the world and fills in the reply; a throw becomes {"ok": false, "error": ...}. A
    // name the engine answers to itself cannot be taken; adding a name again replaces it.
    using GameCommand = std::function<void(const nlohmann::json& cmd, World& world, nlohmann::json& reply)>;
    static void addCommand(std::string name, GameCommand run);

private:
    ControlHost& host_;
};

}  // namespace tb
