#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class PrefStore;
class Clock;
class Random;
class Input;
class AudioSystem;
class RenderSystem;
class ContentDb;
class NotificationService;
class PhysicsWorld;
struct SceneAsset;

// Platform services the components reach through world(). The app (or a test) owns them.
struct Services {
    PrefStore* prefs = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    Input* input = nullptr;
    AudioSystem* audio = nullptr;
    RenderSystem* render = nullptr;
    ContentDb* content = nullptr;
    NotificationService* notifications = nullptr;  // the device's local notifications; null in most tests
};

// Owns every object of the running game, the scene and the frame loop. The systems that live
// above core/ (physics, input, drawing, the profile, the content's object builder) are reached
// through the hooks at the end of this class; runtime/EngineWorld plugs in the engine's own, and
// every world is made as one.
class World {
public:
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that weak handles resolve against (the last one constructed and still alive).
    static World* current();

    // --- services ---
    PrefStore& prefs() const;
    Clock& clock() const;
    Random& random() const;
    Input& input() const;
    AudioSystem* audio() const { return services_.audio; }
    RenderSystem* render() const { return services_.render; }
    ContentDb* content() const { return services_.content; }
    NotificationService* notifications() const { return services_.notifications; }
    PhysicsWorld& physics() const { return *physics_; }   // the world's own, made with it
    Services& services() { return services_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // --- objects ---
    Object* resolve(ObjectId id) const;
    // A new, active, empty object at the end of the scene order (or under parent).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Active objects only, in scene order; also accepts a path "Root/Child".
    Object* Find(std::string_view nameOrPath) const;
    // Active or not; a path from a root, or the first object of that name in scene order.
    Object* FindAny(std::string_view nameOrPath) const;
    std::vector<Object*> FindWithTag(std::string_view tag) const;
    const std::vector<ObjectId>& roots() const { return roots_; }
    // Every live object in scene order (depth first).
    std::vector<Object*> sceneOrder() const;
    // The first active object in scene order for which pred(object) holds, or none. The walk stops
    // there and builds no list, so a look-up that is asked every frame (the main camera) costs
    // what lies before its answer, not the whole scene.
    template <class Pred>
    Object* findActive(Pred&& pred) const {
        for (auto id : roots_)
            if (Object* o = resolve(id))
                if (Object* f = findActiveIn(*o, pred)) return f;
        return nullptr;
    }
    size_t objectCount() const { return liveObjects_; }

    // Copies of templates and objects: created callbacks run before these return. The copy is
    // named "<template>(Clone)".
    Object& Instantiate(const TemplateRef& templ, glm::vec3 position, glm::quat rotation, Object* parent = nullptr);
    Object& Instantiate(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent = nullptr);
    Object* Instantiate(const PrefabRef& prefab, glm::vec3 position, glm::quat rotation, Object* parent = nullptr);

    // Takes effect at the end of the frame; a delay counts scaled seconds.
    void Destroy(Object* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void DontDestroyOnLoad(Object* object);

    // --- scenes ---
    // Requests the scene; it replaces the current one at the end of the frame. False (and an
    // error in the log) when the content defines no scene of that name.
    bool LoadScene(std::string_view name);
    void ReloadScene();
    // Replaces the current scene now (start-up and tests).
    bool LoadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    std::function<void(const std::string&)> onSceneLoaded;

    // --- the run ---
    // Asks the app to end the run after this frame (the exit dialog's quit button); the profile
    // is saved as at any exit.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- delayed routines ---
    // Runs fn after delay seconds (scaled, or real when realtime) unless owner is gone by then.
    void Invoke(Component* owner, float delay, bool realtime, std::function<void()> fn);

    // Runs fn at the start of every frame, after the input is latched and before any Start or
    // Update, for as long as owner lives; hooks run in the order they were added. For layers that
    // take the input before the game sees it (a full-screen ad, a modal dialog) and for platform
    // services whose notifications must reach the game at one fixed point.
    void onFrameStart(Component* owner, std::function<void()> fn);

    // --- the frame ---
    // One whole frame: input, Update, fixed steps with contacts, LateUpdate, delayed routines,
    // destruction and scene load, drawing. dt is the real length of the frame in seconds.
    void RunFrame(float dt);
    uint64_t frame() const { return time_.frameCount; }
    // Off: frames end before their drawing step. For runs nobody watches (simulations, speed
    // benchmarks); the game plays the same either way, and a screenshot still draws. On by default.
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // Used by the content loader: creation without callbacks, then the callbacks for a whole batch.
    Object& createObjectNoCallbacks(std::string name, Object* parent, bool active);
    void awakenTree(Object& root);
    Component* addComponentNoCallbacks(Object& object, const ComponentType& type);
    uint32_t nextComponentSerial() { return ++componentSerial_; }
    // Objects or components moved within the scene order: the frame's component lists are made
    // again from the whole scene before they are next walked. (Making and destroying objects and
    // components need not say so.)
    void sceneOrderChanged() { componentListDirty_ = componentOrderChanged_ = true; }

protected:
    explicit World(Services services);

    // --- the systems above core/, in the order the frame and the scene loads call them ---
    // RunFrame step 1: queued input events become this frame's state.
    virtual void latchInput() = 0;
    // RunFrame step 3, each fixed step: the physics step before the fixed-step callbacks, the
    // contacts that began in it after them.
    virtual void stepPhysics(float dt) = 0;
    virtual void deliverContacts() = 0;
    // RunFrame step 7.
    virtual void drawFrame() = 0;
    // LoadScene and LoadSceneNow: the content's scene of that name, or null when there is none;
    // then, just before it replaces the current scene (the profile is made durable there), its
    // objects are built.
    virtual const SceneAsset* findScene(std::string_view name) const = 0;
    virtual void beforeSceneLoad() = 0;
    virtual void buildScene(const SceneAsset& scene) = 0;
    // Instantiate: the copy of a template or of a live object, its created callbacks run.
    virtual Object& buildCopy(const TemplateAsset& templ, glm::vec3 position, glm::quat rotation, Object* parent) = 0;
    virtual Object& buildCopy(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) = 0;

    // Set once by the derived world's constructor.
    void setPhysics(PhysicsWorld& physics) { physics_ = &physics; }
    // Destroys every object, persistent ones too, running their OnDestroy. A derived world calls
    // it first in its destructor, while the systems those callbacks reach still stand.
    void destroyAll();

private:
    friend class Object;
    friend class Component;
    void setActive(Object& o, bool active);
    void refreshAfterReparent(Object& o);
    void applyActivation(std::vector<Object*>& on, std::vector<Object*>& off);
    void refreshActive(Object& o, bool parentActive, std::vector<Object*>& becameActive, std::vector<Object*>& becameInactive);
    void callEnable(Object& o);
    void callDisable(Object& o);
    void collectTree(Object& o, std::vector<Object*>& out) const;
    void finalizeDestroys();
    void destroyNow(Object& o);
    void unloadScene();
    void rebuildComponentList();
    void listComponentsOf(const std::vector<Object*>& objects);
    void noteNewObject(const Object& o);
    void noteNewComponent(const Object& o);
    void noteGoneComponent(const Component& c);
    void noteMovedTree(Object& o);
    void insertMovedTrees();
    // Whether a comes before b in scene order.
    bool precedes(const Object& a, const Object& b) const;
    bool inUnlistedTree(const Object& o) const;
    void runFixedStep();
    void runFrameStartHooks();
    void detachFromParent(Object& o);
    Object* findIn(const std::vector<ObjectId>& ids, std::string_view name, bool activeOnly) const;
    // An inactive object's descendants are inactive too: its subtree is skipped whole.
    template <class Pred>
    Object* findActiveIn(Object& o, Pred& pred) const {
        if (!o.activeInHierarchy()) return nullptr;
        if (pred(o)) return &o;
        for (auto id : o.childIds())
            if (Object* c = resolve(id))
                if (Object* f = findActiveIn(*c, pred)) return f;
        return nullptr;
    }
    Object* findPath(std::string_view path, bool activeOnly) const;

    struct Slot {
        uint32_t generation = 1;
        std::unique_ptr<Object> object;
    };
    struct Delayed {
        ObjectId owner;
        uint32_t serial;
        double due;
        bool realtime;
        std::function<void()> fn;
    };
    struct FrameStartHook {
        ObjectId owner;
        uint32_t serial;
        std::function<void()> fn;
    };
    struct DelayedDestroy {
        ObjectId object;
        double due;
        uint32_t componentSerial = 0;   // 0: the whole object
    };

    Services services_;
    PhysicsWorld* physics_ = nullptr;
    Time time_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<ObjectId> roots_;
    size_t liveObjects_ = 0;
    std::vector<ObjectId> destroyQueue_;
    std::vector<std::pair<ObjectId, uint32_t>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Delayed> delayed_;
    std::vector<FrameStartHook> frameStartHooks_;
    // Every component in scene order, and those with each frame callback, so a frame walks them
    // without copying. When objects or components come and go (effects are made and destroyed
    // every few frames of a big fight) the lists are mended before the next walk rather than
    // made again from the whole scene: the components that are gone come out, and trees made
    // since as new roots (so after every listed object in scene order) are appended; a moved
    // tree's components leave their places and come back where the scene order now puts them.
    // Anything else that changes the order (a component added to a listed object, a scene load)
    // makes them again from the whole scene.
    std::vector<Component*> componentList_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedUpdateList_;
    std::vector<Component*> lateUpdateList_;
    std::vector<Object*> orderScratch_;
    bool componentListDirty_ = true;      // the lists need mending before the next walk
    bool componentOrderChanged_ = true;   // ... or making again from the whole scene
    std::vector<ObjectId> unlistedRoots_;            // roots made or lifted since the lists were last mended
    std::vector<ObjectId> movedTrees_;               // trees moved under another object since then
    std::vector<const Component*> goneComponents_;   // components destroyed or moved since then
    struct {
        bool update = false, fixedUpdate = false, lateUpdate = false;
    } goneCallbacks_;   // which frame callbacks the gone components have among them
    std::vector<uint32_t> rootRank_;                 // by slot: each root's place among the roots, while placing
    mutable std::vector<const Object*> pathA_, pathB_;
    uint32_t componentSerial_ = 0;
    std::string sceneName_;
    std::string pendingScene_;
    double accumulator_ = 0;
    bool drawing_ = true;
    bool quitRequested_ = false;
    World* previousCurrent_ = nullptr;
};

}  // namespace tb
