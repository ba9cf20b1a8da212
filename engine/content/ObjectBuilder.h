#pragma once

#include "engine/content/ContentDb.h"
#include "engine/content/ContentProblem.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tb {

class World;
class Object;
class FieldOrigins;

// Builds objects from their content definitions: whole scenes, copies of templates, and copies
// of live objects. Object references resolve after the whole batch exists; then the created and
// activated callbacks run for the batch. Problems are collected (the content check) or logged.
class ObjectBuilder {
public:
    explicit ObjectBuilder(World& world, std::vector<ContentProblem>* problems = nullptr, bool runCallbacks = true);
    // Notes where every field read from content was written (the content check's rules ask).
    ObjectBuilder& recordOrigins(FieldOrigins* origins) {
        origins_ = origins;
        return *this;
    }

    void buildScene(const SceneAsset& scene);
    Object& instantiate(const TemplateAsset& templ, glm::vec3 position, glm::quat rotation, Object* parent);
    Object& clone(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent);

    // The definition that copying a live object would build (its declared fields and children).
    static nlohmann::json describe(const Object& object);

private:
    struct Impl;
    World& world_;
    std::vector<ContentProblem>* problems_;
    bool runCallbacks_;
    FieldOrigins* origins_ = nullptr;
};

struct PrefabRef;

// The rotation a copy of this template or object takes when the caller keeps "its own": the
// object's, or the turn written on the template's root (none when it has none).
glm::quat prefabRotation(const PrefabRef& prefab);

// Layer names that content may use instead of numbers.
int layerFromName(std::string_view name);   // -1 when unknown

}  // namespace tb
