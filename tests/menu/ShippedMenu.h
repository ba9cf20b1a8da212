#pragma once

// The shipped "MainMenu" scene with a fresh in-memory profile, played through the automation
// protocol as a tester would: profile keys written before the menu opens, taps on objects, frames.

#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace tb::test {

struct ShippedMenu : ProtocolSession {
    explicit ShippedMenu(uint64_t seed = 1) : ProtocolSession(seed) {}
    // On a screen of another shape than the headless 1280 x 720.
    ShippedMenu(int width, int height) : ProtocolSession([&] {
        RuntimeOptions o;
        o.width = width;
        o.height = height;
        return o;
    }()) {}

    World& world() { return rt->world(); }
    PrefStore& prefs() { return world().prefs(); }
    void ok(const nlohmann::json& cmd) {
        auto reply = send(cmd.dump());
        ASSERT_TRUE(reply["ok"]) << cmd.dump() << " -> " << reply.dump();
    }
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}}); }
    // Loads the menu (a second time: the visit of a player coming back) and runs its first frames.
    // The day's payout and calendar count as given already: they would add resources and stand over
    // the story screen, and the screens tested with this fixture are others (tests/retention has them).
    void open() {
        const int today = world().clock().now().day;
        prefs().setInt("dailyRew5", today);
        prefs().setInt("weekDay4", today);
        ok({{"cmd", "load"}, {"scene", "MainMenu"}});
        step(2);
    }
    void setClock(const std::string& localTime) { ok({{"cmd", "clock"}, {"set", localTime}}); }
    // A finger on the object (a name, or a path from its root), then two frames.
    void tap(const std::string& object) {
        ok({{"cmd", "tap"}, {"object", object}});
        step(2);
    }
    Object& find(const std::string& path) {
        Object* o = world().FindAny(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return o ? *o : *world().FindAny("Menu");
    }
    bool exists(const std::string& path) {
        Object* o = world().FindAny(path);
        return o && !o->destroying();
    }
};

}  // namespace tb::test
