#pragma once

// The shipped menu scene driven through the automation protocol, as a tester drives it, for the
// items screen: a returning player's profile written over the fresh one, taps that take the frames
// a finger takes, and the texts, tags and colours a player sees.

#include "engine/core/Color.h"
#include "tests/support/GameRuntime.h"

#include <string>
#include <utility>
#include <vector>

#include <ostream>

namespace tb {
class Object;
class World;

inline void PrintTo(const Color& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
}  // namespace tb

namespace tb::test {

struct ItemsSession : ProtocolSession {
    // Profile keys to write: a number is stored as an integer, a text as a text.
    using Keys = std::vector<std::pair<std::string, nlohmann::json>>;

    explicit ItemsSession(uint64_t seed = 1) : ProtocolSession(seed) {}

    World& world();
    // Sends one command; a failed reply fails the test.
    nlohmann::json ok(const nlohmann::json& cmd);
    void pref(const std::string& key, const nlohmann::json& value);
    // The menu once (the first start writes the fresh profile), then `keys` over it, the menu again
    // and the items screen.
    void openItems(const Keys& keys = {});
    void tap(const std::string& object, int frames = 2);
    void step(int frames = 1);

    Object& find(const std::string& path);
    bool exists(const std::string& path);
    std::string text(const std::string& path);
    Color spriteColor(const std::string& path);
    Color textColor(const std::string& path);
    int integer(const std::string& key);
    std::string textKey(const std::string& key);
};

}  // namespace tb::test
