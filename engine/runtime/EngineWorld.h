#pragma once

#include "engine/core/World.h"

#include <memory>

namespace tb {

// A world with the engine's own systems in its frame: a Box2D world of its own, the input latch,
// the profile made durable before each scene load, the content's object builder and the drawing
// (each only where its service is there). The game, the tests and the tools make their worlds
// this way, throw-away ones too.
class EngineWorld final : public World {
public:
    explicit EngineWorld(Services services);
    ~EngineWorld() override;

private:
    void latchInput() override;
    void stepPhysics(float dt) override;
    void deliverContacts() override;
    void drawFrame() override;
    const SceneAsset* findScene(std::string_view name) const override;
    void beforeSceneLoad() override;
    void buildScene(const SceneAsset& scene) override;
    Object& buildCopy(const TemplateAsset& templ, glm::vec3 position, glm::quat rotation, Object* parent) override;
    Object& buildCopy(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) override;

    std::unique_ptr<PhysicsWorld> ownPhysics_;
};

}  // namespace tb
