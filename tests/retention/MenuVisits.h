#pragma once

// The shipped "MainMenu" scene over a fresh in-memory profile, visited on the days a test names as
// a player comes back: the clock is set, the menu loaded and its first frames run. Everything goes
// through the automation protocol, as a tester's script would.

#include "engine/platform/Clock.h"
#include "tests/support/GameRuntime.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tb {
class Object;
class PrefStore;
class World;
}  // namespace tb

namespace tb::test {

class MenuVisits {
public:
    explicit MenuVisits(uint64_t seed = 1) : game_(seed) {}

    World& world();
    PrefStore& prefs();
    // Sends one command; a reply that is not "ok" is a test failure. Returns the reply.
    nlohmann::json ok(const nlohmann::json& command);
    // The clock set to `at`, the menu loaded, two frames run.
    void visit(const DateTime& at);
    // The first visit of a fresh profile, on `at`, with the day's panels closed afterwards: a
    // returning player from then on.
    void firstVisit(const DateTime& at);
    // Closes the day's payout and calendar as a player does (TAKE, SKIP), where they show.
    void closeDayPanels();
    // A finger tap on the object (its collider's centre), and two frames.
    void tap(const std::string& path);
    // A tap where `object` stands, for one of several objects of the same name.
    void tap(const Object& object);
    void frames(int n);
    // The object, or a test failure and null.
    Object* find(const std::string& path);
    bool exists(const std::string& path);

private:
    ProtocolSession game_;
};

// "2026-12-22T10:00:00", as the protocol's clock command takes it.
std::string isoTime(const DateTime& at);

}  // namespace tb::test
