/*
 * Checks when components wake, start, update and die, and how objects are found, copied, moved and
 * replaced by scene loads. The fixture writes a small template and scene, starts a test world and
 * loads the scene; each test then changes the world and steps it by whole frames. Probe components
 * write "label:Callback" lines to one static log, and the tests read order and counts from it.
 * Because destroys, Start calls and scene loads take effect during a frame, most checks come in
 * pairs, before and after a call to frames().
 */
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tb;
using tb::test::Probe;

namespace {

// Frame callbacks declared on a base class, and a subclass that declares none of its own.
class CountsFrames : public Component {
public:
    static void Describe(TypeBuilder<CountsFrames>&) {}
    void FixedUpdate() override { ++steps; }
    void LateUpdate() override { ++lates; }
    int steps = 0;
    int lates = 0;
};

class InheritsCounting : public CountsFrames {
public:
    static void Describe(TypeBuilder<InheritsCounting>&) {}
};

// The registry is global to the process and more than one test calls this, so each type is added
// only if it is not there yet.
void registerCounters() {
    TypeRegistry& r = TypeRegistry::global();
    if (!r.find("CountsFrames")) r.add<CountsFrames>("CountsFrames");
    if (!r.find("InheritsCounting")) r.add<InheritsCounting>("InheritsCounting");
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // Probe has to be registered before the world starts, since both the template and the
        // scene name it as a component type.
        Probe::registerOnce();
        // The log is static and outlives each test, so entries left by an earlier one would
        // satisfy or break the checks here.
        Probe::log().clear();
        tw.write("templates/Thing.json", R"({"template": "Thing", "object": {"name": "Thing",
            "components": [{"type": "Probe", "label": "thing", "value": 1, "target": "Part"}],
            "children": [{"name": "Part", "components": [{"type": "Probe", "label": "part"}]}]}})");
        // A refers to B, which is listed after it and inactive. Two objects share the name and tag
        // of Same, one under Holder and one at the root, so that look-ups have to choose between
        // them.
        tw.write("scenes/Main.json", R"({"scene": "Main", "objects": [
            {"name": "A", "components": [{"type": "Probe", "label": "a", "target": "B"}]},
            {"name": "B", "active": false, "components": [{"type": "Probe", "label": "b"}]},
            {"name": "Holder", "children": [{"name": "Same", "tag": "T"}]},
            {"name": "Same", "tag": "T"}]})");
        tw.start();
        ASSERT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        ASSERT_TRUE(tw.world->LoadSceneNow("Main"));
    }
    bool logged(const std::string& e) const {
        auto& l = Probe::log();
        return std::find(l.begin(), l.end(), e) != l.end();
    }
    // Position of the first matching entry, or the log's size when there is none.
    // EXPECT_LT(indexOf(x), indexOf(y)) therefore fails if x is missing but passes if only y is;
    // check y with logged() where its presence matters.
    long indexOf(const std::string& e) const {
        auto& l = Probe::log();
        return std::find(l.begin(), l.end(), e) - l.begin();
    }
    test::TestWorld tw;
};

TEST_F(Lifecycle, SceneLoadAwakensActiveObjectsAndDefersStartToTheFirstFrame) {
    EXPECT_TRUE(logged("a:Awake"));
    EXPECT_LT(indexOf("a:Awake"), indexOf("a:OnEnable"));
    EXPECT_FALSE(logged("a:Start"));
    EXPECT_FALSE(logged("b:Awake")) << "an inactive object is created only when first activated";
    tw.frames(1);
    EXPECT_LT(indexOf("a:Start"), indexOf("a:Update"));
    EXPECT_LT(indexOf("a:Update"), indexOf("a:LateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectAwakensOnFirstActivationOnly) {
    Object* b = tw.world->FindAny("B");
    ASSERT_NE(b, nullptr);
    b->SetActive(true);
    EXPECT_TRUE(logged("b:Awake"));
    b->SetActive(false);
    b->SetActive(true);
    // On, off, on again: one Awake for the object's whole life, but an OnEnable for each of the
    // two activations and an OnDisable for the one between them.
    EXPECT_EQ(std::count(Probe::log().begin(), Probe::log().end(), "b:Awake"), 1);
    EXPECT_EQ(std::count(Probe::log().begin(), Probe::log().end(), "b:OnEnable"), 2);
    EXPECT_EQ(std::count(Probe::log().begin(), Probe::log().end(), "b:OnDisable"), 1);
}

TEST_F(Lifecycle, InstantiateRunsAwakeBeforeReturningAndStartOnTheNextFrame) {
    tw.frames(1);
    auto* t = tw.content->findTemplate("Thing");
    ASSERT_NE(t, nullptr);
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
    Object& copy = tw.world->Instantiate(TemplateRef{"Thing", t}, {1, 2, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.name(), "Thing(Clone)");
    EXPECT_TRUE(logged("thing:Awake"));
    auto* p = copy.GetComponent<Probe>();
    p->value = 42;   // set after the created callback, as the game's spawners do
    // Awake saw the template's 1 because it ran inside Instantiate, before the 42 was written.
    // Start has not run yet, which valueAtStart shows by still holding -1; the next frame's Start
    // then sees the 42.
    EXPECT_EQ(p->valueAtAwake, 1);
    EXPECT_EQ(p->valueAtStart, -1);
    tw.frames(1);
    EXPECT_EQ(p->valueAtStart, 42);
    // The template's reference to its own child points into the copy, not elsewhere.
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->parent(), &copy);
}

TEST_F(Lifecycle, CopyOfALiveObjectKeepsInternalReferencesInsideTheCopy) {
    auto* t = tw.content->findTemplate("Thing");
    Object& first = tw.world->Instantiate(TemplateRef{"Thing", t}, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    // Differs from the template's 1, so the 7 found in the second copy can only have come from the
    // live object.
    first.GetComponent<Probe>()->value = 7;
    Object& second = tw.world->Instantiate(first, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(second.name(), "Thing(Clone)(Clone)");
    auto* p = second.GetComponent<Probe>();
    EXPECT_EQ(p->value, 7);
    ASSERT_TRUE(p->target);
    // The first object's target is its own child. Copying that reference as it stands would make
    // the second object point into the first.
    EXPECT_EQ(p->target->parent(), &second);
    EXPECT_FLOAT_EQ(second.position().x, 5);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object* a = tw.world->Find("A");
    // Handles are taken before the destroy because a raw pointer cannot be tested once its object
    // is gone.
    ObjRef ref(a);
    Object& child = tw.world->CreateObject("Child", a);
    ObjRef childRef(&child);
    tw.world->Destroy(a);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    tw.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_TRUE(logged("a:OnDestroy"));
    // A new object in the freed slot does not revive the old handle.
    tw.world->CreateObject("New");
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ReferencesInOtherComponentsReadGoneAfterDestroy) {
    tw.frames(1);
    // B is inactive, so Find would return null here; FindAny sees it.
    Object* b = tw.world->FindAny("B");
    auto* pa = tw.world->Find("A")->GetComponent<Probe>();
    ASSERT_TRUE(pa->target);
    tw.world->Destroy(b);
    tw.frames(1);
    EXPECT_FALSE(pa->target);
}

TEST_F(Lifecycle, ComponentDestroyingItsObjectFinishesItsCallback) {
    tw.frames(1);
    auto* pa = tw.world->Find("A")->GetComponent<Probe>();
    pa->destroySelfInUpdate = true;
    // Taken now, since pa goes away with its object during the next frame and must not be used
    // after it.
    ObjRef ref(&pa->gameObject());
    tw.frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledSeconds) {
    Object* a = tw.world->Find("A");
    ObjRef ref(a);
    tw.world->Destroy(a, 1.0f);
    tw.frames(30);   // half a second
    EXPECT_TRUE(ref);
    tw.world->time().timeScale = 0;
    tw.frames(120);
    EXPECT_TRUE(ref) << "frozen time does not count";
    tw.world->time().timeScale = 1;
    // 30 frames before the freeze and 40 after it make 70 counted frames, about 1.17 seconds at 60
    // frames a second, which is past the 1 second delay. The 120 frozen frames add nothing.
    tw.frames(40);
    EXPECT_FALSE(ref);
}

struct FindCase {
    const char* query;
    bool any;
    const char* expectPath;   // nullptr: not found
};

TEST_F(Lifecycle, FindSeesActiveObjectsInSceneOrder) {
    const FindCase cases[] = {
        {"A", false, "A"},
        {"B", false, nullptr},   // inactive: Find does not see it
        {"B", true, "B"},        // FindAny does
        {"Same", false, "Holder/Same"},   // depth-first scene order: the child under Holder comes first
        {"Holder/Same", false, "Holder/Same"},
        {"Nobody", true, nullptr},
    };
    for (auto& c : cases) {
        Object* o = c.any ? tw.world->FindAny(c.query) : tw.world->Find(c.query);
        if (!c.expectPath) {
            EXPECT_EQ(o, nullptr) << c.query;
        } else {
            ASSERT_NE(o, nullptr) << c.query;
            // Compares the whole path, not the name, because the name alone cannot tell
            // Holder/Same from the root Same.
            EXPECT_EQ(o->path(), c.expectPath) << c.query;
        }
    }
    // With Holder off, the child that came first in scene order drops out and the root Same is
    // found instead. The tag search leaves the hidden child out too, so it returns one object and
    // not two.
    tw.world->Find("Holder")->SetActive(false);
    ASSERT_NE(tw.world->Find("Same"), nullptr);
    EXPECT_EQ(tw.world->Find("Same")->path(), "Same") << "an inactive parent hides its children from Find";
    EXPECT_EQ(tw.world->FindWithTag("T").size(), 1u);
}

TEST_F(Lifecycle, SendMessageReachesEveryComponentThatHandlesIt) {
    Object* a = tw.world->Find("A");
    auto* second = a->AddComponent<Probe>();
    second->label = "a2";
    a->SendMessage("Ping");
    a->SendMessage("Add", Value(5));
    // A message that no component handles must pass without an effect or an error.
    a->SendMessage("NoSuchMessage");
    EXPECT_TRUE(logged(":Ping") || logged("a:Ping"));
    // GetComponent returns the probe from the scene file and second is the one added here, so the
    // two checks together show that delivery does not stop at the first component.
    EXPECT_EQ(a->GetComponent<Probe>()->value, 5);
    EXPECT_EQ(second->value, 5);
}

TEST_F(Lifecycle, AddComponentAtRunTimeRunsAwakeInsideTheCall) {
    Object& o = tw.world->CreateObject("Fresh");
    auto* p = o.AddComponent<Probe>();
    // The label is still empty during the call, so the entry has nothing before its colon.
    // OnEnable being the last entry also shows that Start has not run yet.
    EXPECT_EQ(Probe::log().back(), ":OnEnable");
    EXPECT_GE(p->valueAtAwake, 0);
}

// A component added while its object is inactive wakes when the object is next activated, also
// when the object had been active before.
TEST_F(Lifecycle, AComponentAddedToAnInactiveObjectWakesWithItsNextActivation) {
    Object& created = tw.world->CreateObject("Late");
    // Being created active and then switched off is what sets this object apart from B, which has
    // never been active.
    created.SetActive(false);
    const struct {
        const char* what;
        Object* object;
    } cases[] = {{"a scene object never active yet", tw.world->FindAny("B")}, {"an object active once before", &created}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.object);
        // Both cases use the label "late", so entries from the first would otherwise count for the
        // second.
        Probe::log().clear();
        // The label is set while the object is still inactive, so it is in place when Awake writes
        // its entry. Activating B also wakes B's own probe, which is why the checks go by label.
        c.object->AddComponent<Probe>()->label = "late";
        EXPECT_TRUE(Probe::log().empty()) << "nothing runs on an inactive object";
        c.object->SetActive(true);
        EXPECT_TRUE(logged("late:Awake"));
        EXPECT_TRUE(logged("late:OnEnable"));
        EXPECT_LT(indexOf("late:Awake"), indexOf("late:OnEnable"));
    }
}

TEST_F(Lifecycle, TimeScaleZeroStopsPhysicsAndScaledTimersButNotRealTime) {
    tw.frames(1);
    auto* pa = tw.world->Find("A")->GetComponent<Probe>();
    tw.frames(60);
    // The count includes the frame run before pa was fetched: 61 frames last 1.017 seconds, which
    // holds 50 whole steps of 0.02 seconds, with the 51st not due until 1.02.
    EXPECT_EQ(pa->fixedSteps, 50) << "50 Hz physics over one second";
    int scaled = 0, real = 0;
    // The third argument chooses the clock: false counts scaled time, true real time. With the
    // scale at 0, 60 frames are one real second, so the real timer fires once and the scaled one
    // waits. The 40 frames after the scale returns to 1 are 0.67 seconds, enough for its 0.5.
    tw.world->Invoke(pa, 0.5f, false, [&] { ++scaled; });
    tw.world->Invoke(pa, 0.5f, true, [&] { ++real; });
    tw.world->time().timeScale = 0;
    int before = pa->fixedSteps;
    tw.frames(60);
    EXPECT_EQ(pa->fixedSteps, before);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    tw.world->time().timeScale = 1;
    tw.frames(40);
    EXPECT_EQ(scaled, 1);
}

TEST_F(Lifecycle, FrameOrderIsUpdateThenFixedStepsThenLateUpdate) {
    tw.frames(1);
    Probe::log().clear();
    // A step is 0.02 seconds. Even if the first frame's 0.0167 is carried over, the sum of 0.0377
    // stays below the 0.04 that two steps need.
    tw.world->RunFrame(0.021f);   // exactly one physics step this frame
    std::vector<std::string> a;
    for (auto& e : Probe::log())
        if (e.rfind("a:", 0) == 0) a.push_back(e);
    EXPECT_EQ(a, (std::vector<std::string>{"a:Update", "a:FixedUpdate", "a:LateUpdate"}));
}

// The frame loop calls only the callbacks a class has; one it inherits counts as its own.
TEST_F(Lifecycle, InheritedFrameCallbacksRun) {
    registerCounters();
    struct Case {
        const char* type;
    } cases[] = {{"CountsFrames"}, {"InheritsCounting"}};
    for (auto& c : cases) {
        Object& o = tw.world->CreateObject(c.type);
        // AddComponent by name returns the base Component pointer. The cast holds for both rows
        // because InheritsCounting derives from CountsFrames.
        auto* counter = static_cast<CountsFrames*>(o.AddComponent(c.type));
        ASSERT_NE(counter, nullptr) << c.type;
        tw.frames(1);
        // Drops what the first frame counted. A span of 60 frames is exactly one second, so it
        // holds 50 steps wherever it begins, and one LateUpdate per frame.
        counter->steps = counter->lates = 0;
        tw.frames(60);
        EXPECT_EQ(counter->steps, 50) << c.type;
        EXPECT_EQ(counter->lates, 60) << c.type;
    }
}

// A look-up by class finds subclasses too, never a base class, whatever was asked before.
TEST_F(Lifecycle, GetComponentFindsTheClassAndItsSubclasses) {
    registerCounters();
    Object& base = tw.world->CreateObject("Base");
    base.AddComponent<Probe>();
    auto* counting = base.AddComponent<CountsFrames>();
    Object& derived = tw.world->CreateObject("Derived");
    auto* inheriting = derived.AddComponent<InheritsCounting>();
    // The second round repeats the same questions, so an answer remembered from the first round
    // has to be right for each class and object as well.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(base.GetComponent<CountsFrames>(), counting);
        EXPECT_EQ(base.GetComponent<InheritsCounting>(), nullptr);
        EXPECT_EQ(derived.GetComponent<CountsFrames>(), inheriting);
        EXPECT_EQ(derived.GetComponent<InheritsCounting>(), inheriting);
        EXPECT_EQ(derived.GetComponent<Probe>(), nullptr);
        EXPECT_EQ(base.GetComponentsInChildren<Component>().size(), 2u);
    }
}

TEST_F(Lifecycle, SceneLoadReplacesEverythingButPersistentObjects) {
    Object* a = tw.world->Find("A");
    tw.world->DontDestroyOnLoad(a);
    // The handle follows the old Holder. After the load a Holder exists again, but it is a new
    // object, so the handle reads gone while Find succeeds.
    ObjRef aRef(a), holder(tw.world->Find("Holder"));
    tw.world->time().timeScale = 0.5f;
    EXPECT_TRUE(tw.world->LoadScene("Main"));
    tw.frames(1);
    EXPECT_TRUE(aRef);
    EXPECT_FALSE(holder);
    EXPECT_NE(tw.world->Find("Holder"), nullptr);
    EXPECT_FLOAT_EQ(tw.world->time().timeScale, 0.5f) << "the time scale survives scene loads";
    // Both bad names are refused through the return value at once, without waiting for a frame.
    EXPECT_FALSE(tw.world->LoadScene("../etc/passwd"));
    EXPECT_FALSE(tw.world->LoadScene("NoSuchScene"));
}

}  // namespace

namespace {

TEST_F(Lifecycle, ComponentsCanBeRemovedNowOrLater) {
    Object* a = tw.world->Find("A");
    auto* first = a->GetComponent<Probe>();
    auto* later = a->AddComponent<Probe>();
    Ref<Probe> firstRef(first), laterRef(later);
    tw.world->Destroy(first);
    tw.world->Destroy(later, 0.5f);
    tw.frames(1);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(laterRef);
    EXPECT_TRUE(ObjRef(a)) << "the object stays";
    // 41 frames in all are about 0.68 seconds, past the 0.5 second delay; after the single frame
    // above, only the undelayed destroy had taken effect.
    tw.frames(40);
    EXPECT_FALSE(laterRef);
}

// However objects and components come and go between frames, and several changes in one frame,
// the frame's callbacks keep to the scene order and reach every live component once.
TEST_F(Lifecycle, FrameCallbacksKeepTheSceneOrderAsObjectsComeAndGo) {
    World& w = *tw.world;
    const TemplateRef thingTemplate{"Thing", tw.content->findTemplate("Thing")};
    int made = 0;
    // Labels are numbered as probes are made, so each names one probe and a failed comparison
    // shows which one is out of place.
    auto probeOn = [&](Object& o) { o.AddComponent<Probe>()->label = "p" + std::to_string(++made); };
    std::vector<ObjRef> things;
    auto thing = [&](Object* parent = nullptr) -> Object& {
        Object& copy = w.Instantiate(thingTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0), parent);
        // Copies arrive with the template's labels, "thing" and "part", which would be the same in
        // each tree; they are renumbered to tell the copies apart.
        for (Probe* p : copy.GetComponentsInChildren<Probe>(true)) p->label = "p" + std::to_string(++made);
        // Entries are never removed, so an index in the steps below counts the calls to thing()
        // since the start, destroyed trees included. Adding or removing a call shifts the later
        // indices.
        things.emplace_back(&copy);
        return copy;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"two new trees", [&] { thing(), thing(); }},
        {"a new tree filled after it was made",
         [&] {
             // Fills the child before the root, so the order in which the probes are made differs
             // from the order in which the objects stand in the scene.
             Object& t = thing();
             probeOn(w.CreateObject("extra", &t));
             probeOn(t);
         }},
        {"a child made under a listed object", [&] { probeOn(w.CreateObject("late", w.Find("A"))); }},
        {"a component added to a listed object", [&] { probeOn(*w.Find("Holder")); }},
        {"a listed tree destroyed and a new one made", [&] { w.Destroy(things[0].get()), thing(); }},
        {"a new tree destroyed in the frame it was made", [&] { w.Destroy(&thing()), thing(); }},
        {"a listed component destroyed", [&] { w.Destroy(w.Find("A")->GetComponent<Probe>()); }},
        {"a listed tree moved under another", [&] { things[1]->setParent(w.Find("Holder"), true); }},
        {"a child moved to the root", [&] { w.Find("A/late")->setParent(nullptr, true); }},
        {"a tree lifted to the root and given a component",
         [&] {
             // The step relies on an earlier one having put this tree under Holder. The steps
             // share one world and cannot be reordered freely.
             things[1]->setParent(nullptr, true);
             probeOn(*things[1]->child(0));
         }},
        {"a tree moved back under a listed object", [&] { things[1]->setParent(w.Find("Holder"), true); }},
        {"a tree lifted to the root and destroyed in one frame",
         [&] {
             things[1]->setParent(nullptr, true);
             w.Destroy(things[1].get());
         }},
        {"a new tree moved under another new one", [&] { thing().setParent(&thing(), true); }},
        {"a copy made under a listed object", [&] { thing(w.Find("Holder")); }},
        {"a tree moved twice in one frame",
         [&] {
             // The second move wins: by the time the frame runs, the tree belongs under Holder and
             // must not also be called from its place under A.
             things[5]->setParent(w.Find("A"), true);
             things[5]->setParent(w.Find("Holder"), true);
         }},
        {"two trees moved in one frame, one into the other",
         [&] {
             // An earlier step put tree 6 under tree 7. Moving 6 out to A first is what lets 7
             // then go under 6 without a cycle.
             things[6]->setParent(w.Find("A"), true);
             things[7]->setParent(things[6].get(), true);
         }},
        {"a tree moved under a listed object and lifted again",
         [&] {
             things[8]->setParent(w.Find("A"), true);
             things[8]->setParent(nullptr, true);
         }},
        {"a new tree moved under a listed object, a listed one under a new tree",
         [&] {
             thing().setParent(w.Find("A"), true);
             things[5]->setParent(&thing(), true);
         }},
        {"a moved tree destroyed",
         [&] {
             // Tree 7 sits under tree 6 by now, so it moves and is destroyed along with it.
             things[6]->setParent(w.Find("Holder"), true);
             w.Destroy(things[6].get());
         }},
        {"destroys, a move and new trees at once",
         [&] {
             w.Destroy(things[2].get());
             thing();
             w.Destroy(w.Find("Same"));
             things[3]->setParent(nullptr, true);
             thing();
         }},
    };
    // Starts the scene's own probes first, so that the steps change a world whose frame callbacks
    // are already running.
    tw.frames(1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Each step takes two frames: this one settles the change, and the one after the log is
        // cleared is compared. Start and destroy entries thus stay out of the comparison.
        tw.frames(1);   // destroys take effect, new components start
        std::vector<std::string> expected, updates, lates;
        // The expected order is read from the live scene after the change, component by component.
        // Inactive probes, such as the one on B, are left out. Comparing whole lists catches a
        // missing call, a repeated one and a wrong order alike.
        for (Object* o : w.sceneOrder())
            for (auto& c : o->components())
                if (auto* p = dynamic_cast<Probe*>(c.get()); p && p->isActiveAndEnabled()) expected.push_back(p->label);
        Probe::log().clear();
        tw.frames(1);
        for (const std::string& e : Probe::log()) {
            const auto colon = e.find(':');
            // The colon is part of the comparison, so ":Update" does not match ":LateUpdate" or
            // ":FixedUpdate".
            if (e.substr(colon) == ":Update") updates.push_back(e.substr(0, colon));
            if (e.substr(colon) == ":LateUpdate") lates.push_back(e.substr(0, colon));
        }
        EXPECT_EQ(updates, expected);
        EXPECT_EQ(lates, expected);
    }
}

}  // namespace
