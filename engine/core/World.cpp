/*
 * Keeps the game's objects in a table of generational slots and drives their lives: creation,
 * activation, frame callbacks, destruction and scene changes. RunFrame is the path through it all,
 * from input to drawing. It reaches components through lists kept in scene order, depth first from
 * the roots. Changes to the tree only note what came, went or moved; rebuildComponentList then
 * mends the lists before they are walked, or makes them anew when componentOrderChanged_ is set.
 * Destroy marks and queues, and finalizeDestroys frees once the frame's callbacks are over.
 */
#include "engine/core/World.h"

#include "engine/core/TypeRegistry.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

namespace tb {

namespace {
// The world in which ObjRef and Ref look up their ids.
World* gCurrent = nullptr;
}

World* World::current() { return gCurrent; }

// Worlds nest: the newest is current, and its destructor hands the place back. previousCurrent_ is
// a plain pointer, so worlds must go in the reverse order of their making.
World::World(Services services) : services_(services) {
    slots_.emplace_back();   // index 0 is never handed out
    previousCurrent_ = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Runs while this world is still current, so handles used in OnDestroy callbacks still resolve
    // here.
    destroyAll();
    if (gCurrent == this) gCurrent = previousCurrent_;
}

void World::destroyAll() {
    // Everything goes, persistent objects too; their OnDestroy still runs.
    sceneOrderChanged();
    // All are marked before the first one goes, so every OnDestroy sees the other objects as being
    // destroyed, whatever the order.
    for (auto& slot : slots_)
        if (slot.object) slot.object->destroying_ = true;
    // Walks a copy, since destroyNow takes each root out of roots_.
    for (auto id : std::vector<ObjectId>(roots_))
        if (Object* o = resolve(id)) destroyNow(*o);
}

// A world may be made without some of its services; a missing one shows only when it is asked for,
// here and in the three getters below.
PrefStore& World::prefs() const {
    if (!services_.prefs) throw std::logic_error("no profile store");
    return *services_.prefs;
}
Clock& World::clock() const {
    if (!services_.clock) throw std::logic_error("no clock");
    return *services_.clock;
}
Random& World::random() const {
    if (!services_.random) throw std::logic_error("no random generator");
    return *services_.random;
}
Input& World::input() const {
    if (!services_.input) throw std::logic_error("no input");
    return *services_.input;
}

// An id is good only while its generation equals the slot's. After the object {5, 1} is destroyed,
// slot 5 has generation 2, so the old id gives null even when a new object lives there.
Object* World::resolve(ObjectId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

// ---------------------------------------------------------------- objects

Object& World::createObjectNoCallbacks(std::string name, Object* parent, bool active) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken after the table may have grown, which moves the slots. The objects themselves live on
    // the heap, so references to them outlast that growth.
    Slot& slot = slots_[index];
    slot.object = std::make_unique<Object>();
    Object& o = *slot.object;
    o.world_ = this;
    // destroyNow has already advanced the generation of a reused slot, so this id differs from
    // those of earlier objects there.
    o.id_ = ObjectId{index, slot.generation};
    o.name_ = std::move(name);
    o.activeSelf_ = active;
    if (parent) {
        o.parent_ = parent->id_;
        parent->children_.push_back(o.id_);
        // activeInHierarchy_ is stored, not worked out on demand; refreshActive must pass on every
        // later change to the children.
        o.activeInHierarchy_ = active && parent->activeInHierarchy_;
    } else {
        roots_.push_back(o.id_);
        o.activeInHierarchy_ = active;
    }
    ++liveObjects_;
    // Called after parent_ is set, because only a new root is noted as an unlisted tree.
    noteNewObject(o);
    return o;
}

Object& World::CreateObject(std::string name, Object* parent) {
    Object& o = createObjectNoCallbacks(std::move(name), parent, true);
    // An active object without components has nothing to wake, and components added later wake
    // through AddComponent. Under an inactive parent the flag stays false until activation.
    o.awakeDone_ = o.activeInHierarchy_;
    return o;
}

Component* World::addComponentNoCallbacks(Object& object, const ComponentType& type) {
    auto c = type.create();
    c->owner_ = &object;
    c->type_ = &type;
    c->serial_ = nextComponentSerial();
    // RunFrame calls Start only in a later frame than this one.
    c->createdFrame_ = time_.frameCount;
    Component* raw = c.get();
    object.components_.push_back(std::move(c));
    noteNewComponent(object);
    return raw;
}

// Puts an object before its children and keeps child order. This is the scene order that the
// component lists and precedes rely on.
void World::collectTree(Object& o, std::vector<Object*>& out) const {
    out.push_back(&o);
    for (auto id : o.children_)
        if (Object* c = resolve(id)) collectTree(*c, out);
}

void World::awakenTree(Object& root) {
    std::vector<Object*> tree;
    // Collected up front, so objects that an Awake creates are not part of this walk.
    collectTree(root, tree);
    for (Object* o : tree) {
        // Tested here and not while collecting: an earlier Awake may have switched this object
        // off, or on and thereby woken it.
        if (!o->activeInHierarchy_ || o->awakeDone_) continue;
        o->awakeDone_ = true;
        // Components added by an Awake are awoken by their own AddComponent call.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->awoken_) {
                // Set before the call, so that an Awake which leads back here does not run twice.
                c->awoken_ = true;
                c->Awake();
            }
            if (o->activeInHierarchy_ && c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        }
    }
}

Object* World::findIn(const std::vector<ObjectId>& ids, std::string_view name, bool activeOnly) const {
    for (auto id : ids) {
        Object* o = resolve(id);
        // Passing over an inactive object passes over its whole subtree, which is inactive too.
        if (!o || (activeOnly && !o->activeInHierarchy_)) continue;
        if (o->name_ == name) return o;
        if (Object* f = findIn(o->children_, name, activeOnly)) return f;
    }
    return nullptr;
}

// Tries each root of the first name in turn, so a second "Arena" is searched when the first lacks
// the rest of the path. Below the root the first child of a name is taken without going back.
Object* World::findPath(std::string_view path, bool activeOnly) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto id : roots_) {
        Object* o = resolve(id);
        if (!o || o->name_ != first || (activeOnly && !o->activeInHierarchy_)) continue;
        Object* cur = o;
        // Needs a '/' in the path, which both callers check: without one, slash + 1 wraps to 0 and
        // the rest would be the whole path again.
        std::string_view rest = path.substr(slash + 1);
        while (cur && !rest.empty()) {
            auto s = rest.find('/');
            std::string_view part = rest.substr(0, s);
            Object* next = nullptr;
            for (auto cid : cur->children_) {
                Object* c = resolve(cid);
                if (c && c->name_ == part && (!activeOnly || c->activeInHierarchy_)) {
                    next = c;
                    break;
                }
            }
            cur = next;
            rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
        }
        if (cur) return cur;
    }
    return nullptr;
}

// A slash makes it a path that must begin at a root; a plain name is looked for at any depth. The
// first match in scene order wins.
Object* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(nameOrPath, true);
    return findIn(roots_, nameOrPath, true);
}

Object* World::FindAny(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(nameOrPath, false);
    return findIn(roots_, nameOrPath, false);
}

std::vector<Object*> World::FindWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* o : sceneOrder())
        if (o->activeInHierarchy_ && o->tag == tag) out.push_back(o);
    return out;
}

std::vector<Object*> World::sceneOrder() const {
    std::vector<Object*> out;
    out.reserve(liveObjects_);
    for (auto id : roots_)
        if (Object* o = resolve(id)) collectTree(*o, out);
    return out;
}

Object& World::Instantiate(const TemplateRef& templ, glm::vec3 position, glm::quat rotation, Object* parent) {
    if (!templ.asset) throw std::runtime_error("Instantiate: template \"" + templ.name + "\" is not loaded");
    return buildCopy(*templ.asset, position, rotation, parent);
}

Object& World::Instantiate(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) {
    return buildCopy(original, position, rotation, parent);
}

// A loaded template goes before a live object. With neither the result is null, where the
// TemplateRef form throws.
Object* World::Instantiate(const PrefabRef& prefab, glm::vec3 position, glm::quat rotation, Object* parent) {
    if (prefab.templ.asset) return &Instantiate(prefab.templ, position, rotation, parent);
    if (Object* o = prefab.object.get()) return &Instantiate(*o, position, rotation, parent);
    spdlog::debug("Instantiate: empty template reference");
    return nullptr;
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        // Due on the scaled clock, so the wait stops while the time scale is 0. Until it is over
        // the object is not marked as being destroyed.
        delayedDestroys_.push_back({object->id_, time_.time + delay});
        return;
    }
    if (object->destroying_) return;
    std::vector<Object*> tree;
    collectTree(*object, tree);
    // The whole tree is marked at once, but ids still resolve until finalizeDestroys. Only the top
    // is queued, as destroyNow goes down by itself.
    for (Object* o : tree) o->destroying_ = true;
    destroyQueue_.push_back(object->id_);
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    if (delay > 0) {
        delayedDestroys_.push_back({component->owner_->id_, time_.time + delay, component->serial_});
        return;
    }
    // Asking twice does no harm: the second entry finds no component with that serial.
    componentDestroyQueue_.push_back({component->owner_->id_, component->serial_});
}

void World::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    // Only whole trees survive: a child is lifted to the root first.
    if (object->parent()) object->setParent(nullptr, true);
    object->persistent_ = true;
}

// Leaves the object in no list at all. The caller must put it under a parent or into roots_, or
// destroy it.
void World::detachFromParent(Object& o) {
    if (Object* p = resolve(o.parent_)) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), o.id_), ch.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o.id_), roots_.end());
    }
    o.parent_ = ObjectId{};
}

// ---------------------------------------------------------------- activation

void World::refreshActive(Object& o, bool parentActive, std::vector<Object*>& on, std::vector<Object*>& off) {
    // Only sets flags and collects the objects that changed. No callback runs until the whole
    // subtree is up to date, so none sees it half switched.
    bool now = parentActive && o.activeSelf_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        (now ? on : off).push_back(&o);
    }
    for (auto id : o.children_)
        if (Object* c = resolve(id)) refreshActive(*c, now, on, off);
}

void World::setActive(Object& o, bool active) {
    // Compares the object's own flag. Switching on a child of an inactive parent changes that
    // flag, but both lists stay empty and no callback runs.
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    // The component lists hold inactive components too: switching leaves them as they are.
    Object* p = o.parent();
    std::vector<Object*> on, off;
    refreshActive(o, p ? p->activeInHierarchy_ : true, on, off);
    applyActivation(on, off);
}

void World::refreshAfterReparent(Object& o) {
    // Comes first, while the subtree is whole and before callbacks can change it. parent_ must
    // already be the new one.
    noteMovedTree(o);
    Object* p = o.parent();
    std::vector<Object*> on, off;
    refreshActive(o, p ? p->activeInHierarchy_ : true, on, off);
    applyActivation(on, off);
    // Collected again after the activation callbacks, which may have changed the tree. Every
    // active component below the moved object is told, not just the object's own.
    std::vector<Object*> tree;
    collectTree(o, tree);
    for (Object* x : tree)
        for (size_t i = 0; i < x->components_.size(); ++i)
            if (Component* c = x->components_[i].get(); c->isActiveAndEnabled())
                c->OnTransformParentChanged();
}

// Disables before it enables. On each object every Awake runs before the first OnEnable, whereas
// awakenTree finishes one component before it goes to the next.
void World::applyActivation(std::vector<Object*>& on, std::vector<Object*>& off) {
    for (Object* x : off) callDisable(*x);
    for (Object* x : on) {
        x->awakeDone_ = true;
        // Also a component added while an object once active was inactive wakes now.
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
        }
        callEnable(*x);
    }
}

void World::callEnable(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // The object is tested again for each component, because an OnEnable may switch it off;
        // the remaining ones are then left alone.
        if (o.activeInHierarchy_ && c->enabled_ && c->awoken_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
}

void World::callDisable(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // Asks only whether OnEnable ran, not the present flags, so each OnEnable gets its one
        // OnDisable in destruction as well.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

// ---------------------------------------------------------------- destruction and scenes

void World::destroyNow(Object& o) {
    // Children go first, while their parent still resolves. The copy is needed because each child
    // takes itself out of children_.
    for (auto id : std::vector<ObjectId>(o.children_))
        if (Object* c = resolve(id)) destroyNow(*c);
    callDisable(o);
    for (auto& c : o.components_)
        if (c->awoken_) c->OnDestroy();
    // Must come before the clear: noteGoneComponent reads the component's type.
    for (auto& c : o.components_) noteGoneComponent(*c);
    o.components_.clear();
    detachFromParent(o);
    Slot& slot = slots_[o.id_.index];
    // Makes every id of this object stale. Generation 0 means none, so the count goes from
    // 4294967295 to 1.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    freeSlots_.push_back(o.id_.index);
    --liveObjects_;
    // Frees the object, so nothing may use o after this line.
    slot.object.reset();
}

void World::finalizeDestroys() {
    // Delayed destroys whose time has come join this frame's queue.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= time_.time) {
            const DelayedDestroy& d = delayedDestroys_[i];
            if (d.componentSerial != 0) componentDestroyQueue_.push_back({d.object, d.componentSerial});
            else if (Object* o = resolve(d.object)) Destroy(o);
            // The last entry fills the gap and i stays, so that entry is looked at next. The order
            // of the entries is not kept.
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    // Component destructions asked for by the callbacks below land in the emptied queue and wait
    // for the next call, unlike those of objects, which the last loop runs until none are left.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto [oid, serial] : comps) {
        Object* o = resolve(oid);
        if (!o) continue;
        auto& list = o->components_;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->serial_ != serial) continue;
            Component* c = list[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            // A component that never woke gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
            noteGoneComponent(*c);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    }
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        // Taken as a batch, because destroyNow runs callbacks that may add to destroyQueue_.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto id : queue)
            if (Object* o = resolve(id)) destroyNow(*o);
    }
}

void World::unloadScene() {
    // Marks every tree that is to go before any is destroyed, as destroyAll does.
    for (auto id : std::vector<ObjectId>(roots_)) {
        Object* o = resolve(id);
        if (o && !o->persistent_) {
            std::vector<Object*> tree;
            collectTree(*o, tree);
            for (Object* x : tree) x->destroying_ = true;
        }
    }
    for (auto id : std::vector<ObjectId>(roots_)) {
        Object* o = resolve(id);
        if (o && !o->persistent_) destroyNow(*o);
    }
    // Drops the routines whose owner is gone, and also those without an owner, whose empty id
    // never resolves. Routines of persistent objects live on.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return !resolve(d.owner); }),
                   delayed_.end());
    delayedDestroys_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
}

bool World::LoadScene(std::string_view name) {
    if (!findScene(name)) {
        spdlog::error("cannot load scene \"{}\": the content defines no scene of that name", name);
        return false;
    }
    // Only noted here; RunFrame loads at the end of the frame, after all callbacks. The last
    // request of a frame wins, and an unknown name leaves an earlier one in place.
    pendingScene_ = std::string(name);
    return true;
}

void World::ReloadScene() {
    if (!sceneName_.empty()) LoadScene(sceneName_);
}

// Frees the old scene's objects at once, so it must not be called from a component callback; those
// use LoadScene.
bool World::LoadSceneNow(std::string_view name) {
    const SceneAsset* scene = findScene(name);
    if (!scene) {
        spdlog::error("cannot load scene \"{}\": the content defines no scene of that name", name);
        return false;
    }
    beforeSceneLoad();
    sceneOrderChanged();   // nearly everything goes and comes: no use mending the lists
    unloadScene();
    sceneName_ = std::string(name);
    // Left-over physics time belongs to the old scene.
    accumulator_ = 0;
    buildScene(*scene);
    spdlog::info("scene \"{}\" loaded ({} objects)", sceneName_, liveObjects_);
    if (onSceneLoaded) onSceneLoaded(sceneName_);
    return true;
}

// ---------------------------------------------------------------- delayed routines

void World::Invoke(Component* owner, float delay, bool realtime, std::function<void()> fn) {
    // RunFrame compares the due time with the same clock, so a realtime routine also runs while
    // the scaled time stands still. With a delay of 0 it is due at once, at the next pass over the
    // delayed routines.
    double now = realtime ? time_.realtimeSinceStartup : time_.time;
    delayed_.push_back({owner ? owner->owner_->id_ : ObjectId{}, owner ? owner->serial_ : 0, now + delay, realtime,
                        std::move(fn)});
}

// ---------------------------------------------------------------- the frame

bool World::inUnlistedTree(const Object& o) const {
    // Tells whether o belongs to a tree that the next rebuild appends whole. Nothing in such a
    // tree needs a place of its own.
    const Object* root = &o;
    while (Object* p = resolve(root->parent_)) root = p;
    // Most often the root made last, whose tree is being filled.
    return std::find(unlistedRoots_.rbegin(), unlistedRoots_.rend(), root->id_) != unlistedRoots_.rend();
}

void World::noteNewObject(const Object& o) {
    // An object joins the lists with its components; they tell whether they can be appended.
    componentListDirty_ = true;
    if (!componentOrderChanged_ && o.parent_.isNone()) unlistedRoots_.push_back(o.id_);
}

// A component added to an object already listed belongs somewhere in the middle, before the
// components of later objects. Appending cannot put it there, so the lists are made anew.
void World::noteNewComponent(const Object& o) {
    componentListDirty_ = true;
    if (!componentOrderChanged_ && !inUnlistedTree(o)) componentOrderChanged_ = true;
}

void World::noteGoneComponent(const Component& c) {
    componentListDirty_ = true;
    // A destroyed component's address may come back in the same frame, but only for one that is
    // not listed yet: every listed entry it may match below is the component it was noted for.
    if (componentOrderChanged_) return;
    // Kept only to compare addresses, as the component may be freed before the rebuild. That is
    // why its callback flags are copied now: they spare the rebuild a pass over lists it was never
    // in.
    goneComponents_.push_back(&c);
    goneCallbacks_.update |= c.type_->hasUpdate;
    goneCallbacks_.fixedUpdate |= c.type_->hasFixedUpdate;
    goneCallbacks_.lateUpdate |= c.type_->hasLateUpdate;
}

void World::noteMovedTree(Object& o) {
    componentListDirty_ = true;
    if (componentOrderChanged_) return;
    // A weapon's hit effect goes onto the weapon at every hit and is lifted to the root a moment
    // later. The moved tree's components leave their places; lifted, it comes back at the end of
    // the scene order, and under another object, where the scene order now puts it.
    orderScratch_.clear();
    collectTree(o, orderScratch_);
    for (Object* x : orderScratch_)
        for (auto& c : x->components_) noteGoneComponent(*c);
    (o.parent_.isNone() ? unlistedRoots_ : movedTrees_).push_back(o.id_);
}

// For a root A with children B and C, an object D under B has the path A, B, D and C has A, C.
// They part at B and C, and B is the earlier child, so D precedes C.
bool World::precedes(const Object& a, const Object& b) const {
    // Depth first order: compare where the two paths from the root part.
    auto path = [&](const Object& o, std::vector<const Object*>& out) {
        out.clear();
        for (const Object* x = &o; x; x = resolve(x->parent_)) out.push_back(x);
        std::reverse(out.begin(), out.end());
    };
    path(a, pathA_);
    path(b, pathB_);
    // Needs rootRank_ as insertMovedTrees fills it; the ranks are not kept up to date in between.
    if (pathA_[0] != pathB_[0]) return rootRank_[pathA_[0]->id_.index] < rootRank_[pathB_[0]->id_.index];
    size_t i = 1;
    while (i < pathA_.size() && i < pathB_.size() && pathA_[i] == pathB_[i]) ++i;
    if (i == pathA_.size() || i == pathB_.size()) return pathA_.size() < pathB_.size();   // an ancestor comes first
    const std::vector<ObjectId>& siblings = pathA_[i - 1]->children_;
    const auto at = [&](const Object* x) { return std::find(siblings.begin(), siblings.end(), x->id_); };
    return at(pathA_[i]) < at(pathB_[i]);
}

void World::insertMovedTrees() {
    rootRank_.resize(slots_.size());
    // Ranks are stored by slot index. Entries of slots that hold no root may be old, but precedes
    // looks up only roots.
    for (size_t i = 0; i < roots_.size(); ++i) rootRank_[roots_[i].index] = static_cast<uint32_t>(i);
    auto listed = [&](const std::vector<ObjectId>& ids, size_t upTo, ObjectId id) {
        return std::find(ids.begin(), ids.begin() + static_cast<long>(upTo), id) != ids.begin() + static_cast<long>(upTo);
    };
    for (size_t k = 0; k < movedTrees_.size(); ++k) {
        Object* o = resolve(movedTrees_[k]);
        // Gone, lifted again, moved twice, or now inside a tree that comes whole: nothing to place.
        if (!o || o->parent_.isNone() || listed(movedTrees_, k, o->id_) || inUnlistedTree(*o)) continue;
        bool inMovedTree = false;
        // A moved ancestor brings this tree along when it is placed itself; placing both would
        // list the components twice.
        for (Object* p = o->parent(); p && !inMovedTree; p = p->parent())
            inMovedTree = listed(movedTrees_, movedTrees_.size(), p->id_);
        if (inMovedTree) continue;
        orderScratch_.clear();
        collectTree(*o, orderScratch_);
        auto place = [&](std::vector<Component*>& list, auto wanted) {
            auto before = [&](Component* c, const Object* tree) { return precedes(*c->owner_, *tree); };
            // Finds the first component whose owner does not precede the tree. The search needs a
            // list already in scene order and reads through owner_, so gone and moved components
            // must have been erased before.
            auto at = std::lower_bound(list.begin(), list.end(), o, before);
            std::vector<Component*> tree;
            for (Object* x : orderScratch_)
                for (auto& c : x->components_)
                    if (wanted(*c)) tree.push_back(c.get());
            list.insert(at, tree.begin(), tree.end());
        };
        place(componentList_, [](const Component&) { return true; });
        place(updateList_, [](const Component& c) { return c.type_->hasUpdate; });
        place(fixedUpdateList_, [](const Component& c) { return c.type_->hasFixedUpdate; });
        place(lateUpdateList_, [](const Component& c) { return c.type_->hasLateUpdate; });
    }
}

// Lists inactive components too, which is why switching needs no rebuild; the walks test activity
// at each call. The order of the objects becomes the order of the callbacks.
void World::listComponentsOf(const std::vector<Object*>& objects) {
    for (Object* o : objects)
        for (auto& c : o->components_) {
            Component* raw = c.get();
            componentList_.push_back(raw);
            if (raw->type_->hasUpdate) updateList_.push_back(raw);
            if (raw->type_->hasFixedUpdate) fixedUpdateList_.push_back(raw);
            if (raw->type_->hasLateUpdate) lateUpdateList_.push_back(raw);
        }
}

// Either collects everything again, or mends in an order that matters: erase what went or moved,
// insert moved trees, then append new roots, which stand last in the scene order.
void World::rebuildComponentList() {
    if (componentOrderChanged_) {
        componentList_.clear();
        updateList_.clear();
        fixedUpdateList_.clear();
        lateUpdateList_.clear();
        orderScratch_.clear();
        for (auto id : roots_)
            if (Object* o = resolve(id)) collectTree(*o, orderScratch_);
    } else {
        if (!goneComponents_.empty()) {
            std::sort(goneComponents_.begin(), goneComponents_.end());
            // The lists are long and the components gone a few: a 64-bit sieve of their addresses
            // turns most entries away before the search.
            auto bit = [](const Component* c) {
                // Drops the low 4 bits of the address, multiplies, and keeps the top 6 bits of the
                // product: a number from 0 to 63 that picks the bit.
                return uint64_t{1} << ((reinterpret_cast<uintptr_t>(c) >> 4) * 0x9E3779B97F4A7C15ull >> 58);
            };
            uint64_t sieve = 0;
            for (const Component* c : goneComponents_) sieve |= bit(c);
            auto gone = [&](const Component* c) {
                // A clear bit proves the component is not among the gone. A set bit may come from
                // another address, so the search decides.
                return (sieve & bit(c)) && std::binary_search(goneComponents_.begin(), goneComponents_.end(), c);
            };
            std::erase_if(componentList_, gone);
            if (goneCallbacks_.update) std::erase_if(updateList_, gone);
            if (goneCallbacks_.fixedUpdate) std::erase_if(fixedUpdateList_, gone);
            if (goneCallbacks_.lateUpdate) std::erase_if(lateUpdateList_, gone);
        }
        if (!movedTrees_.empty()) insertMovedTrees();
        // insertMovedTrees uses the same scratch list; what it left there is already placed.
        orderScratch_.clear();
        for (size_t k = 0; k < unlistedRoots_.size(); ++k) {
            Object* o = resolve(unlistedRoots_[k]);
            // Moved under another object meanwhile (and placed there), or lifted twice.
            if (!o || !o->parent_.isNone()) continue;
            if (std::find(unlistedRoots_.begin(), unlistedRoots_.begin() + static_cast<long>(k), o->id_) !=
                unlistedRoots_.begin() + static_cast<long>(k))
                continue;
            collectTree(*o, orderScratch_);
        }
    }
    listComponentsOf(orderScratch_);
    unlistedRoots_.clear();
    movedTrees_.clear();
    goneComponents_.clear();
    goneCallbacks_ = {};
    componentListDirty_ = componentOrderChanged_ = false;
}

// The lists are walked by index up to the length they had on entry: a callback may add objects or
// components (they wait for the next rebuild), but nothing rebuilds a list while it is walked.
void World::runFixedStep() {
    // Bodies move first, then FixedUpdate runs, then the contacts are told. What a FixedUpdate
    // changes therefore reaches the physics in the next step.
    stepPhysics(time_.fixedDeltaTime);
    if (componentListDirty_) rebuildComponentList();
    for (size_t i = 0, n = fixedUpdateList_.size(); i < n; ++i) {
        Component* c = fixedUpdateList_[i];
        // No FixedUpdate comes before the component's Start.
        if (c->isActiveAndEnabled() && c->started_) c->FixedUpdate();
    }
    deliverContacts();
}

// The hook runs at every frame start until its owner component is gone. A null owner or an empty
// function is ignored.
void World::onFrameStart(Component* owner, std::function<void()> fn) {
    if (!owner || !fn) return;
    frameStartHooks_.push_back({owner->gameObject().id(), owner->serial(), std::move(fn)});
}

void World::runFrameStartHooks() {
    // A hook may add hooks; they run from the next frame on.
    for (size_t i = 0, n = frameStartHooks_.size(); i < n; ++i) {
        if (!detail::resolveComponent(frameStartHooks_[i].owner, frameStartHooks_[i].serial)) continue;
        auto fn = frameStartHooks_[i].fn;   // a copy: the hook may add to the list it lives in
        fn();
    }
    // Dropped only after the walk, so that no index shifts during it.
    std::erase_if(frameStartHooks_,
                  [](const FrameStartHook& h) { return !detail::resolveComponent(h.owner, h.serial); });
}

void World::RunFrame(float dt) {
    if (dt < 0) dt = 0;
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    // With dt 0.016 and time scale 0.5 the game advances 0.008 seconds. Holding gives 0 without
    // touching timeScale, while the unscaled clocks go on.
    time_.deltaTime = time_.held ? 0.f : dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += dt;

    // 1. input, then the layers that take it first
    latchInput();
    runFrameStartHooks();

    // 2. Start (for components made before this frame), then Update
    if (componentListDirty_) rebuildComponentList();
    for (size_t i = 0, n = componentList_.size(); i < n; ++i) {
        Component* c = componentList_[i];
        // A component made during this frame waits for the next one, and an inactive one waits
        // until it is first found active.
        if (!c->started_ && c->createdFrame_ < time_.frameCount && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    for (size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Component* c = updateList_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }

    // 3. fixed physics steps with their contact callbacks; none while time stands still (a layer
    // that began holding the game during this frame's Update stops it here already)
    if (!time_.held) accumulator_ += time_.deltaTime;
    int steps = 0;
    // A frame of 0.05 seconds with steps of 0.02 runs two steps and leaves about 0.01 for the next
    // frame.
    while (accumulator_ >= time_.fixedDeltaTime && steps < time_.maxStepsPerFrame) {
        accumulator_ -= time_.fixedDeltaTime;
        runFixedStep();
        ++steps;
    }
    // Drops the backlog at the cap. At the defaults a frame of 0.5 seconds runs 8 steps, or 0.16
    // seconds, and forgets the other 0.34; a rest of up to one step is kept.
    if (steps == time_.maxStepsPerFrame && accumulator_ > time_.fixedDeltaTime) accumulator_ = 0;

    // 4. LateUpdate: cameras follow here
    if (componentListDirty_) rebuildComponentList();
    for (size_t i = 0, n = lateUpdateList_.size(); i < n; ++i) {
        Component* c = lateUpdateList_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }

    // 5. delayed routines whose wait is over
    if (!delayed_.empty()) {
        // Taken out before the first one runs, because a routine may call Invoke. What it adds
        // waits for the next frame, even with a delay of 0.
        std::vector<Delayed> due;
        for (size_t i = 0; i < delayed_.size();) {
            const Delayed& d = delayed_[i];
            double now = d.realtime ? time_.realtimeSinceStartup : time_.time;
            if (d.due <= now) {
                due.push_back(std::move(delayed_[i]));
                // Erasing in place keeps the order of asking, so routines due in the same frame
                // run in that order and not by due time.
                delayed_.erase(delayed_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        for (auto& d : due) {
            // Skipped when the owning component is gone; a disabled one still gets its call.
            // Serial 0 means there is no owner to ask about.
            if (d.serial != 0 && !detail::resolveComponent(d.owner, d.serial)) continue;
            d.fn();
        }
    }

    // 6. destructions, then a requested scene load
    finalizeDestroys();
    if (!pendingScene_.empty()) {
        // Taken out before loading, so a scene requested by a callback of this load stays pending
        // for the next frame.
        std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(next);
    }

    // 7. drawing
    if (drawing_) drawFrame();
}

}  // namespace tb
