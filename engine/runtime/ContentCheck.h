#pragma once

#include "engine/content/ContentProblem.h"

#include <functional>
#include <string>
#include <vector>

namespace tb {

class World;
class ContentDb;
class FieldOrigins;
struct SceneAsset;

// A rule of the game's own that a scene must keep (a catalogue large enough for its bots, say).
// It runs on the scene as built, before any of its callbacks.
using SceneRule = std::function<void(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems)>;
void addSceneRule(SceneRule rule);

// A rule about every object the content builds: each scene's, and each template's built alone. The
// origins say where each field was written, so a problem can name the place to edit.
using ObjectRule = std::function<void(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems)>;
void addObjectRule(ObjectRule rule);

// Checks every scene and template under the content folder: JSON syntax, includes, unknown
// components and fields, wrong types, dangling references, and the game's scene and object rules. Nothing of
// the game runs: objects are built and their fields read, no callback is called.
std::vector<ContentProblem> checkContent(const std::string& contentDir);

}  // namespace tb
