/*
 * Declares a component whose callbacks append to a log shared by its instances, while fields on
 * the instance count calls and keep values from the moment of a call. The type has to be
 * registered through registerOnce() before it can be looked up by name.
 */
#pragma once

// A component that writes down every callback it receives, for tests of the engine's timing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace tb {
template <class T> class TypeBuilder;
}

namespace tb::test {

class Probe : public Component {
public:
    static void Describe(TypeBuilder<Probe>& t);
    static std::vector<std::string>& log();
    static void registerOnce();

    int value = 0;
    std::string label;
    ObjRef target;
    std::vector<ObjRef> targets;
    // -1 tells "not called yet" apart from a callback that saw the default value of 0.
    int valueAtAwake = -1;
    int valueAtStart = -1;
    bool destroySelfInUpdate = false;
    int updatesAfterDestroy = 0;
    int fixedSteps = 0;
    int collisions = 0;
    int triggers = 0;
    std::string lastOther;

    void Ping() { log().push_back(label + ":Ping"); }
    void Add(int n) { value += n; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const Collision2D& c) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace tb::test
