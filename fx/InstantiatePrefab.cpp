/*
 * Spawns an effect as a child of this object and moves this object along with a followed one until
 * its timed removal.
 */
#include "fx/InstantiatePrefab.h"

#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

namespace tb {

void InstantiatePrefab::Describe(TypeBuilder<InstantiatePrefab>& t) {
    t.field("prefab", &InstantiatePrefab::prefab).field("obj", &InstantiatePrefab::obj).method("DoScript", &InstantiatePrefab::DoScript);
}

void InstantiatePrefab::DoScript(ObjRef ob) {
    obj = ob;
    if (prefab) world().Instantiate(prefab, gameObject().position(), prefabRotation(prefab), &gameObject());
    else spdlog::debug("InstantiatePrefab: \"{}\" has no effect to show", gameObject().name());
    world().Destroy(&gameObject(), 4);
}

void InstantiatePrefab::Update() {
    // The effect moves along as a child. Once the reference no longer resolves, both stay at the
    // last position.
    if (Object* followed = obj.get()) gameObject().setPosition(followed->position());
}

}  // namespace tb
