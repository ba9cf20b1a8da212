/*
 * Fills a type registry with the engine's component types, each under a name equal to its class
 * name. A single function adds them in one pass and uses one of its own entries to tell whether it
 * has already run on that registry.
 */
#include "engine/runtime/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2DSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/AxisMover.h"
#include "engine/runtime/RopeLine.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"

namespace tb {

void registerEngineComponents(TypeRegistry& r) {
    // This one name stands for the whole set: when it is found, nothing is added. It must
    // therefore stay in the list below, and must not be registered elsewhere beforehand, or the
    // other types would be left out.
    if (r.find("Rigidbody2D")) return;
    // audio
    r.add<AudioSource>("AudioSource");
    // physics
    r.add<BoxCollider2D>("BoxCollider2D");
    r.add<CircleCollider2D>("CircleCollider2D");
    r.add<DistanceJoint2D>("DistanceJoint2D");
    r.add<HingeJoint2D>("HingeJoint2D");
    r.add<Physics2DSettings>("Physics2DSettings");
    r.add<PolygonCollider2D>("PolygonCollider2D");
    r.add<Rigidbody2D>("Rigidbody2D");
    // render
    r.add<Camera>("Camera");
    r.add<LineRenderer>("LineRenderer");
    r.add<ParticleEmitter>("ParticleEmitter");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<TextMesh>("TextMesh");
    // ui
    r.add<Joystick>("Joystick");
    r.add<UiButton>("UiButton");
    r.add<UiImage>("UiImage");
    r.add<UiInputField>("UiInputField");
    r.add<UiText>("UiText");
    // demo helpers
    r.add<AxisMover>("AxisMover");
    r.add<RopeLine>("RopeLine");
}

}  // namespace tb
