#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tb {

class World;

// The automation protocol's "ads" command:
//   {"cmd":"ads"}                                  what the house-ad network has ready and on screen
//   {"cmd":"ads","fill":"ready"|"none"|"fail"|"settings"}   what it answers from now on
//   {"cmd":"ads","video":"finish"|"close"|"skip"}  acts on the full-screen ad on the screen
// Every reply carries the state after the command.
void adsCommand(const nlohmann::json& cmd, World& world, nlohmann::json& reply);

}  // namespace tb
