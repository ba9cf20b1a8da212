#pragma once

#include "engine/content/ContentProblem.h"

#include <string>
#include <vector>

namespace tb {

class Object;
class World;
struct SceneAsset;

// The content check's rule for the screens a battle ends with. The code that shows them checks
// nothing (a screen without its panel would silently pay nothing), so the check does: every
// result screen a match controller or a bonus "Dialog" names must carry victoryMainPrefab with all
// its parts and a fourteen-text reward panel named "GetResourcesPlayMode"; every bonus dialog must
// be the "Dialog" the controller looks for, name its chest and its screen, and a new-weapon one
// must wait inactive for the victory.
class ResultScreenCheck {
public:
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

    // What a result screen's root lacks; empty when nothing.
    static std::string screenFault(const Object& root);
};

}  // namespace tb
