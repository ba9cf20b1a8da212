#pragma once

#include "engine/content/ContentProblem.h"

#include <functional>
#include <string>
#include <vector>

namespace tb {

class World;
class ContentDb;
struct SceneAsset;

// A rule of the game's own that a scene must keep (a catalogue large enough for its bots, say).
// It runs on the scene as built, before any of its callbacks.
using SceneRule = std::function<void(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems)>;
void addSceneRule(SceneRule rule);

// Checks every scene and template under the content folder: JSON syntax, includes, unknown
// components and fields, wrong types, dangling references, and the game's scene rules. Nothing of
// the game runs: objects are built and their fields read, no callback is called.
std::vector<ContentProblem> checkContent(const std::string& contentDir);

}  // namespace tb
