/*
 * Turns engine callbacks into "label:Event" lines in one list per process, so a test can compare
 * the order of calls across several probes. Counters and snapshots on the instance keep what the
 * list leaves out. Nothing here empties the list, so a test that compares it whole has to clear it
 * first.
 */
#include "tests/support/Probe.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"

namespace tb::test {

void Probe::Describe(TypeBuilder<Probe>& t) {
    t.field("value", &Probe::value)
        .field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("targets", &Probe::targets)
        .field("destroySelfInUpdate", &Probe::destroySelfInUpdate)
        .method("Ping", &Probe::Ping)
        .method("Add", &Probe::Add);
}

std::vector<std::string>& Probe::log() {
    static std::vector<std::string> l;
    return l;
}

// The lookup lets several tests call this in one process: the type is added only while the
// registry has no "Probe".
void Probe::registerOnce() {
    if (!TypeRegistry::global().find("Probe")) TypeRegistry::global().add<Probe>("Probe");
}

void Probe::Awake() {
    valueAtAwake = value;
    log().push_back(label + ":Awake");
}
void Probe::OnEnable() { log().push_back(label + ":OnEnable"); }
void Probe::OnDisable() { log().push_back(label + ":OnDisable"); }
void Probe::Start() {
    valueAtStart = value;
    log().push_back(label + ":Start");
}
void Probe::Update() {
    log().push_back(label + ":Update");
    if (destroySelfInUpdate) {
        world().Destroy(&gameObject());
        ++updatesAfterDestroy;   // the rest of this callback still runs
    }
}
void Probe::LateUpdate() { log().push_back(label + ":LateUpdate"); }
void Probe::FixedUpdate() {
    ++fixedSteps;
    log().push_back(label + ":FixedUpdate");
}
void Probe::OnDestroy() { log().push_back(label + ":OnDestroy"); }
void Probe::OnCollisionEnter2D(const Collision2D& c) {
    ++collisions;
    // A collision without a game object empties lastOther, so the name of an earlier partner does
    // not linger.
    lastOther = c.gameObject ? c.gameObject->name() : "";
    log().push_back(label + ":Collision");
}
void Probe::OnTriggerEnter2D(Collider2D& other) {
    ++triggers;
    lastOther = other.gameObject().name();
    log().push_back(label + ":Trigger");
}

}  // namespace tb::test
