// The typed profile: composite keys, counters that saturate, the story level, the arena mode and
// the developer switch, each rule once for every caller.

#include "profile/Profile.h"

#include "engine/prefs/PrefStore.h"
#include "tests/battle/WeaponMainFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

using namespace tb;
using tb::test::LogCapture;

namespace {

TEST(ProfileKeys, CompositeKeysArePrefixAndNumber) {
    const struct {
        std::string built, expected;
    } cases[] = {
        {key::skinOwned(0).name(), "s0"},      {key::skinOwned(15).name(), "s15"},
        {key::fireLevel("7").name(), "f7"},    {key::record("12").name(), "12"},
        {key::achievement(3).name(), "ach3"},  {key::shopSlot(4).name(), "weaponShop4"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);

    // A built key reads and writes like the plain key of the same name.
    auto store = PrefStore::inMemory();
    Profile profile(*store);
    profile.set(key::fireLevel("7"), 3);
    EXPECT_EQ(store->getInt("f7"), 3);
    EXPECT_EQ(profile.get(key::fireLevel("7")), 3);
}

TEST(Profile, AddingToACounterSaturatesAtThe32BitLimits) {
    const struct {
        std::optional<int> before;  // none: the key is missing
        int64_t amount;
        int after;
    } cases[] = {
        {std::nullopt, 5, 5},
        {10, -25, -15},                       // spending may go below 0: callers check prices
        {2147483000, 3000, INT_MAX},          // the follow bonus on a full purse
        {INT_MAX, 1, INT_MAX},
        {INT_MIN + 10, -20, INT_MIN},
        {INT_MIN, INT64_MIN, INT_MIN},
        {0, INT64_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        auto store = PrefStore::inMemory();
        if (c.before) store->setInt("gold", *c.before);
        Profile profile(*store);
        EXPECT_EQ(profile.add(key::gold, c.amount), c.after) << c.amount;
        EXPECT_EQ(store->getInt("gold"), c.after) << c.amount;
    }
}

TEST(Profile, TheStoryLevelIsADecimalTextOrTheIntegerItIs) {
    struct Stored {
        const char* text = nullptr;  // stored as a text
        std::optional<int> number;   // or as an integer
    };
    const struct {
        Stored stored;
        std::optional<int> level;
        const char* text;       // storyLevelText
        const char* advanced;   // the stored text after a victory (the stored value when it stays)
    } cases[] = {
        {{.text = "18"}, 18, "18", "19"},
        {{.text = "1"}, 1, "1", "2"},
        {{.number = 7}, 7, "7", "8"},  // read as the number it is, stored as a text again
        {{.text = "2147483647"}, INT_MAX, "2147483647", "2147483647"},
        {{.number = INT_MAX}, INT_MAX, "2147483647", "2147483647"},
        {{.text = "-2147483648"}, INT_MIN, "-2147483648", "-2147483647"},
        {{}, std::nullopt, "", ""},
        {{.text = ""}, std::nullopt, "", ""},
        {{.text = "abc"}, std::nullopt, "abc", "abc"},
        {{.text = "1.5"}, std::nullopt, "1.5", "1.5"},
        {{.text = "+3"}, std::nullopt, "+3", "+3"},
        {{.text = " 5"}, std::nullopt, " 5", " 5"},
        {{.text = "99999999999"}, std::nullopt, "99999999999", "99999999999"},
    };
    for (const auto& c : cases) {
        std::string label = c.stored.text ? std::string("text \"") + c.stored.text + "\""
                            : c.stored.number ? "integer " + std::to_string(*c.stored.number)
                                              : std::string("missing");
        SCOPED_TRACE(label);
        auto store = PrefStore::inMemory();
        if (c.stored.text) store->setString("StoryLevel", c.stored.text);
        if (c.stored.number) store->setInt("StoryLevel", *c.stored.number);
        Profile profile(*store);
        {
            LogCapture log;
            EXPECT_EQ(profile.storyLevel("the test goes on"), c.level);
            // A damaged level is named with its key, its value and what the reader does instead.
            EXPECT_EQ(log.has("[warning]"), !c.level) << log.text();
            if (!c.level) EXPECT_TRUE(log.has("\"StoryLevel\"") && log.has("the test goes on")) << log.text();
        }
        EXPECT_EQ(profile.storyLevelText(), c.text);
        EXPECT_EQ(profile.advanceStoryLevel(), c.level.has_value());
        if (c.level || c.stored.text) {
            EXPECT_EQ(store->getString("StoryLevel"), c.advanced);
        } else {
            EXPECT_EQ(store->typeOf("StoryLevel"), PrefStore::Type::Missing) << "nothing is written";
        }
    }
}

TEST(Profile, TheArenaModeIsOneOfThreeOrTheOneOnOneArena) {
    const struct {
        const char* stored;
        std::string_view mode;
        bool warned;
    } cases[] = {
        {"multiplayer1v1", Profile::kArena1v1, false},
        {"multiplayer5", Profile::kArena5, false},
        {"multiplayer5nw", Profile::kArena5NoWeapons, false},
        {"", Profile::kArena1v1, false},  // a fresh profile
        {"x/../y", Profile::kArena1v1, true},
        {"multiplayer5 ", Profile::kArena1v1, true},
    };
    for (const auto& c : cases) {
        auto store = PrefStore::inMemory();
        store->setString("MultiplayerMode", c.stored);
        LogCapture log;
        EXPECT_EQ(Profile(*store).arenaMode("plays 1v1"), c.mode) << c.stored;
        EXPECT_EQ(log.has("[warning]"), c.warned) << c.stored << ": " << log.text();
        EXPECT_EQ(store->getString("MultiplayerMode"), c.stored) << "reading repairs nothing";
    }
}

TEST(Profile, DeveloperModeIsTheProfilesSwitchOrThisRunsOption) {
    struct Stored {
        std::optional<int> number;
        const char* text = nullptr;
    };
    const struct {
        Stored devMode;
        bool run;  // --dev
        bool on;
    } cases[] = {
        {{}, false, false},
        {{.number = 0}, false, false},
        {{.number = 1}, false, true},
        {{.number = 2}, false, false},        // a flag is 0 or 1
        {{.text = "1"}, false, false},        // a text is not the flag
        {{}, true, true},
        {{.number = 0}, true, true},
    };
    for (const auto& c : cases) {
        auto store = PrefStore::inMemory();
        if (c.devMode.number) store->setInt("DevMode", *c.devMode.number);
        if (c.devMode.text) store->setString("DevMode", c.devMode.text);
        Profile::setDeveloperModeForThisRun(c.run);
        EXPECT_EQ(Profile(*store).developerMode(), c.on)
            << (c.devMode.number ? std::to_string(*c.devMode.number) : "-") << " run " << c.run;
        Profile::setDeveloperModeForThisRun(false);
        EXPECT_EQ(store->keys().size(), c.devMode.number || c.devMode.text ? 1u : 0u) << "the option is never stored";
    }
}

}  // namespace
