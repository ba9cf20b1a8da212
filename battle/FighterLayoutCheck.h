#pragma once

#include "engine/content/ContentProblem.h"

#include <vector>

namespace tb {

class World;
struct SceneAsset;

// The content rule that a weapon is an object of its own, never a child of a fighter's root: a
// fallen fighter's parts go 15 seconds after its death, and a weapon among them would vanish from
// the rope of whoever picked it up. Reported at the weapon's entry, in the scene, piece or
// template file that puts it there.
void checkWeaponsApartFromFighters(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

}  // namespace tb
