#pragma once

#include "engine/core/Value.h"

#include <initializer_list>
#include <string_view>

namespace tb {

class World;

// Calls a declared operation of a component on a named scene object, by names only, so a screen
// can reach another screen's component (the menu's money texts, the craft screen) without
// depending on its header. Unlike Component::invoke it passes any number of arguments.
class SceneCall {
public:
    enum class Outcome { Called, NoObject, NoComponent, NoMethod };

    // The object is found among the active objects (World::Find), as the game's screens are.
    static Outcome invoke(World& world, std::string_view objectName, std::string_view componentName,
                          std::string_view method, std::initializer_list<Value> args = {});

    // For the log line of a call that did not happen.
    static const char* describe(Outcome outcome);
};

}  // namespace tb
