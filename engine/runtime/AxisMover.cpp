/*
 * Turns two input axes into a body's velocity at each fixed step, using the body looked up in
 * Awake.
 */
#include "engine/runtime/AxisMover.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"

namespace tb {

void AxisMover::Describe(TypeBuilder<AxisMover>& t) { t.field("speed", &AxisMover::speed); }

void AxisMover::Awake() { body_ = Ref<Rigidbody2D>(gameObject().GetComponent<Rigidbody2D>()); }

void AxisMover::FixedUpdate() {
    Rigidbody2D* rb = body_.get();
    if (!rb || !world().services().input) return;
    glm::vec2 a{world().input().axis("Horizontal"), world().input().axis("Vertical")};
    // With both axes at zero the velocity is left alone, so the body keeps its motion rather than
    // being stopped.
    if (a.x != 0 || a.y != 0) rb->setVelocity(a * speed);
}

}  // namespace tb
