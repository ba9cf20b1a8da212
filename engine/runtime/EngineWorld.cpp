#include "engine/runtime/EngineWorld.h"

#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderSystem.h"

namespace tb {

EngineWorld::EngineWorld(Services services) : World(services) {
    ownPhysics_ = std::make_unique<PhysicsWorld>(*this);
    setPhysics(*ownPhysics_);
}

EngineWorld::~EngineWorld() {
    // The objects go before the physics world: their bodies and joints are taken out of it.
    destroyAll();
}

void EngineWorld::latchInput() {
    if (services().input) services().input->beginFrame();
}

void EngineWorld::stepPhysics(float dt) { ownPhysics_->step(dt); }

void EngineWorld::deliverContacts() { ownPhysics_->deliverContacts(); }

void EngineWorld::drawFrame() {
    if (render()) render()->draw(*this);
}

const SceneAsset* EngineWorld::findScene(std::string_view name) const { return content() ? content()->scene(name) : nullptr; }

void EngineWorld::beforeSceneLoad() {
    if (services().prefs) services().prefs->sync();
}

// What is built now may show later (screens and panels built hidden): their sprites and texts are
// prepared ahead in the frames' spare time.
void EngineWorld::buildScene(const SceneAsset& scene) {
    ObjectBuilder(*this).buildScene(scene);
    if (render())
        for (ObjectId id : roots())
            if (const Object* o = resolve(id)) render()->prefetch(*o);
}

Object& EngineWorld::buildCopy(const TemplateAsset& templ, glm::vec3 position, glm::quat rotation, Object* parent) {
    Object& copy = ObjectBuilder(*this).instantiate(templ, position, rotation, parent);
    if (render()) render()->prefetch(copy);
    return copy;
}

Object& EngineWorld::buildCopy(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) {
    Object& copy = ObjectBuilder(*this).clone(original, position, rotation, parent);
    if (render()) render()->prefetch(copy);
    return copy;
}

}  // namespace tb
