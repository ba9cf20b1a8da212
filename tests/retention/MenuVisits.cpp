/*
 * Turns test steps into JSON commands for a running game session, each sent through ok, which
 * reports a refused command as a test failure but still hands back the reply. Lookups by path read
 * the live world directly instead, so they see whatever the last stepped frames left there.
 */
#include "tests/retention/MenuVisits.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace tb::test {

std::string isoTime(const DateTime& at) { return Clock::format(at, "yyyy-MM-ddTHH:mm:ss"); }

World& MenuVisits::world() { return game_.rt->world(); }
PrefStore& MenuVisits::prefs() { return world().prefs(); }

nlohmann::json MenuVisits::ok(const nlohmann::json& command) {
    nlohmann::json reply = game_.send(command.dump());
    EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
    return reply;
}

void MenuVisits::visit(const DateTime& at) {
    ok({{"cmd", "clock"}, {"set", isoTime(at)}});
    ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    frames(2);
}

void MenuVisits::firstVisit(const DateTime& at) {
    visit(at);
    closeDayPanels();
}

void MenuVisits::closeDayPanels() {
    for (const char* close : {"DailyReward/b_destroyParent2", "WeekReward/b_destroyParent2"})
        if (exists(close)) tap(close);
}

void MenuVisits::tap(const std::string& path) {
    ok({{"cmd", "tap"}, {"object", path}});
    frames(2);
}

void MenuVisits::tap(const Object& object) {
    Camera* cam = Camera::main();
    // ASSERT_TRUE leaves this function alone: without a camera no tap is sent, and the calling
    // test carries on.
    ASSERT_TRUE(cam);
    glm::vec2 at = cam->worldToScreen(object.position());
    ok({{"cmd", "tap"}, {"x", at.x}, {"y", at.y}});
    frames(2);
}

void MenuVisits::frames(int n) { ok({{"cmd", "step"}, {"frames", n}}); }

Object* MenuVisits::find(const std::string& path) {
    Object* o = world().FindAny(path);
    EXPECT_TRUE(o) << "no \"" << path << "\"";
    return o;
}

bool MenuVisits::exists(const std::string& path) {
    Object* o = world().FindAny(path);
    // An object being destroyed can still be found by its path, so it counts as gone here.
    return o && !o->destroying();
}

}  // namespace tb::test
