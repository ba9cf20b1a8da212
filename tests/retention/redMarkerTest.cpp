#include "retention/redMarker.h"

#include "engine/core/World.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace tb;
using nlohmann::json;

namespace {

// A marker goes with its gift once every object it points at is gone, and not before its timer has
// run below half a second.
TEST(redMarker, GoesWithItsGiftOnceEverythingItPointsAtIsGone) {
    const struct {
        const char* what;
        int watched, destroyed;
        float timer;
        int frames;  // of 1/60 s after the destroys (a destroyed object is gone from the end of its frame)
        bool gone;
    } cases[] = {
        {"both gone, timer run down", 2, 2, 0, 2, true},
        {"one left", 2, 1, 0, 5, false},
        {"both gone, timer still above half a second", 2, 2, 1, 20, false},
        {"both gone, the timer runs below half a second", 2, 2, 1, 31, true},
        {"nothing to watch, timer at 0.6", 0, 0, 0.6f, 4, false},
        {"nothing to watch, timer below half a second", 0, 0, 0.6f, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld tw;
        json objects = json::array({{{"name", "gift"}}});
        json watched = json::array();
        for (int i = 0; i < c.watched; ++i) {
            objects.push_back({{"name", "thing" + std::to_string(i)}});
            watched.push_back("thing" + std::to_string(i));
        }
        objects.push_back({{"name", "marker"},
                           {"components", {{{"type", "redMarker"}, {"timer", c.timer}, {"objects", watched}, {"gift", "gift"}}}}});
        tw.write("scenes/S.json", json{{"scene", "S"}, {"objects", objects}}.dump());
        World& w = tw.startScene("S", nullptr, nullptr);
        tw.frames(1);
        EXPECT_EQ(w.FindAny("marker")->GetComponent<redMarker>()->nullNum, c.watched);
        for (int i = 0; i < c.destroyed; ++i) w.Destroy(w.FindAny("thing" + std::to_string(i)));
        tw.frames(c.frames);
        EXPECT_EQ(w.FindAny("marker") == nullptr, c.gone);
        EXPECT_EQ(w.FindAny("gift") == nullptr, c.gone);
    }
}

}  // namespace
