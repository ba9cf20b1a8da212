#pragma once

// A small menu scene over a content folder of its own: "Menu" with its camera and every button of
// the dispatch table laid out in one view, the objects the menu looks up by name, an inventory tile,
// the weapon details panel and (when asked for) a weapon catalogue, a receiver that writes down the messages the menu sends, and empty scenes
// for every name the menu may load. The
// profile lives in memory; the clock stands still; the random generator is seeded.

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TestContent.h"

#include <memory>
#include <string>
#include <vector>

namespace tb {
class Menu;
}

namespace tb::test {

// A profile that has been through the first start: what a player coming back brings.
struct ReturningPlayer {
    std::string level = "1";
    std::string items = "1";
    int lastItem = 1;
    std::string weapon = "1";
    int gold = 0;
    int gem = 0;
};

struct MenuOptions {
    // The text of content/settings/codes.json; empty writes no file at all.
    std::string codes = defaultCodes();
    // A weapon catalogue of MenuWorld::kCatalogue entries, for the inventory's tiles and details.
    bool catalogue = false;
    static std::string defaultCodes();
};

class MenuWorld {
public:
    // The weapon catalogue's length: the menu's test weapons come from entries 10 to 24.
    static constexpr int kCatalogue = 25;
    explicit MenuWorld(uint64_t seed = 11);
    // Writes the content and loads the scene "Menu" (creation callbacks run, the first frame not yet).
    World& start(const MenuOptions& options = {});

    World& world() { return *tw.world; }
    Input& input() { return tw.input; }
    PrefStore& prefs() { return *prefs_; }
    Clock& clock() { return clock_; }
    Menu& menu();
    // Writes a returning player's profile; call before start().
    void returning(const ReturningPlayer& player);
    Object& find(const std::string& path);
    bool exists(const std::string& path) { return world().FindAny(path) != nullptr; }
    void frames(int n = 1, float dt = 1.f / 60) { tw.frames(n, dt); }
    // A finger down on the object (through the camera) for one frame, then up.
    void tap(const std::string& path);
    // Loads another scene by name, as the menu would, and runs the frame that swaps it in.
    void visit(const std::string& scene);
    // Messages the receiver got, as "Message" or "Message:argument", in order; cleared by start().
    static std::vector<std::string>& received();

    TestWorld tw;

private:
    std::unique_ptr<PrefStore> prefs_;
    Random random_;
    Clock clock_;
    NullAudioDevice audioDevice_;
    std::unique_ptr<AudioSystem> audio_;
};

}  // namespace tb::test
