/*
 * Turns JSON object definitions into objects of a World, and objects back into JSON so that they
 * can be cloned. Each scene, template copy or clone gets one Impl, which builds the tree without
 * callbacks and then runs finish: references are resolved by name, the component checks run, and
 * the roots are awakened if asked. References wait until then because the object they name may not
 * be built yet. The recursion shares its state through Impl: the scope names are looked up in, the
 * stack of open templates, the depth and object counts, and the place of the field being read.
 */
#include "engine/content/ObjectBuilder.h"

#include "engine/content/ContentLimits.h"
#include "engine/content/FieldOrigins.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>

namespace tb {

// The match is exact, case included, and -1 stands for an unknown name: "Fighter" gives 8,
// "fighter" gives -1. build relies on the negative value to report the name.
int layerFromName(std::string_view name) {
    static const std::pair<const char*, int> names[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"IgnoreRaycast", 2}, {"Water", 4}, {"UI", 5},
        {"Fighter", 8}, {"Weapon", 9},        {"Arena", 10},       {"Pickup", 11}};
    for (auto& [n, v] : names)
        if (name == n) return v;
    return -1;
}

namespace {
// A key missing from this list is reported by build, but the object is still built. A key that
// build learns to read has to be added here as well. "comment" is accepted and then ignored.
const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active", "position", "rotation", "scale",
                             "components", "children", "template", "set",    "persistent", "comment"};
}

// State of one build, and also the LoadContext handed to field readers, through which they queue
// references and look up templates, sprites and sounds. It lives for one call of the builder, so
// counts and waiting references do not carry over to the next.
struct ObjectBuilder::Impl : LoadContext {
    World& world;
    // May be null, in which case problem writes to the log instead.
    std::vector<ContentProblem>* problems;
    FieldOrigins* origins = nullptr;
    // A reference waiting for its object, together with the place to report if none is found.
    // serial and field say which field asked, so that a later value for the same field can
    // withdraw it.
    struct Pending {
        std::string name;
        std::function<void(ObjRef)> assign;
        ObjectId scope;
        std::string file, pointer;
        uint32_t serial;
        std::string field;
        std::string scopeName;   // the scope root's name when the reference was read
    };
    std::vector<Pending> pending;
    std::vector<std::string> templateStack;
    // Set while a component field is being read, so its references know where they came from.
    std::string file, pointer;
    uint32_t fieldSerial = 0;
    std::string fieldName;
    // Root of the tree in which references read now are looked up first. While it resolves to no
    // object, as for plain objects of a scene, resolveName goes straight to the search of the
    // whole world.
    ObjectId scope;
    // Cloning: references into the original tree are redirected into the copy.
    const Object* cloneOriginal = nullptr;
    // Set by clone once the copy exists, and needed before finish, since resolveName reads it to
    // move references from the original to the copy.
    ObjectId cloneCopy;
    // Where each component and each object's scale were written, for the checks over what was built.
    struct Place {
        std::string file, pointer;
    };
    std::vector<std::pair<Ref<Component>, Place>> componentPlaces;
    std::vector<std::pair<ObjRef, Place>> scalePlaces;
    // The limits of one build (ContentLimits): objects made so far, and how deep the current one sits.
    // Too many objects is the fault of the definition being built, which may be far from where it shows.
    int built = 0;
    int depth = 0;
    Place root;

    Impl(World& w, std::vector<ContentProblem>* p) : world(w), problems(p) {}

    // A template copied five times has its faulty line read five times, so a problem equal in
    // file, pointer and message is kept once. The log has no such filter.
    void problem(const std::string& f, const std::string& ptr, const std::string& msg) {
        ContentProblem pr{f, ptr, msg};
        if (problems) {
            if (std::find(problems->begin(), problems->end(), pr) == problems->end()) problems->push_back(pr);
        } else {
            spdlog::error("content: {}", pr.toString());
        }
    }

    // LoadContext
    void deferObject(std::string nameOrPath, std::function<void(ObjRef)> assign) override {
        // The name is saved now because the root may be renamed before references are resolved:
        // instantiate and clone append "(Clone)", and a placed copy may get its own name. A
        // reference that uses the name the root had when it was read still matches.
        Object* root = world.resolve(scope);
        pending.push_back({std::move(nameOrPath), std::move(assign), scope, file, pointer, fieldSerial, fieldName,
                           root ? root->name() : std::string()});
    }
    const TemplateAsset* findTemplate(std::string_view name) override {
        return world.content() ? world.content()->findTemplate(name) : nullptr;
    }
    // Without a content index there is nothing to check names against, so sprites and sounds are
    // taken as present. A template lookup finds nothing in that case, since a copy needs the
    // actual definition.
    bool hasSprite(std::string_view name) override { return !world.content() || world.content()->hasSprite(name); }
    bool hasSound(std::string_view name) override { return !world.content() || world.content()->hasSound(name); }

    // Depth first, in child order, and without testing root itself, which resolveName does
    // beforehand. If root has the children A and X, and A has a child X too, the X below A is
    // found first.
    static Object* findInTree(Object& root, std::string_view name) {
        for (int i = 0; i < root.childCount(); ++i) {
            Object* c = root.child(i);
            if (!c) continue;
            if (c->name() == name) return c;
            if (Object* f = findInTree(*c, name)) return f;
        }
        return nullptr;
    }

    // Looks from near to far: the scope's root by its present or saved name, then a path below
    // that root, then a plain name at any depth below it, and last the whole world. Names inside a
    // copy therefore win over equal names elsewhere, which keeps two copies of one template apart.
    // Null means that nothing matched.
    Object* resolveName(const Pending& p) {
        if (Object* root = world.resolve(p.scope)) {
            if (root->name() == p.name || p.scopeName == p.name) return root;
            if (Object* f = root->findChild(p.name)) return f;
            if (p.name.find('/') == std::string::npos)
                if (Object* f = findInTree(*root, p.name)) return f;
        }
        Object* target = world.FindAny(p.name);
        if (target && cloneOriginal) {
            if (target == cloneOriginal) return world.resolve(cloneCopy);
            if (target->isDescendantOf(*cloneOriginal)) {
                // Same place in the copy: the path below the original's root.
                std::string rel = target->name();
                // Climbs from the target to the original, putting each parent's name in front. For
                // a target Arm inside Body inside the original, rel grows from "Arm" to
                // "Body/Arm", and that path is then looked up below the copy. If the copy has no
                // such child, the target found in the world is returned.
                for (Object* o = target->parent(); o && o != cloneOriginal; o = o->parent()) rel = o->name() + "/" + rel;
                if (Object* copy = world.resolve(cloneCopy))
                    if (Object* f = copy->findChild(rel)) return f;
            }
        }
        return target;
    }

    void resolveAll() {
        // Moved out first, so that an assign function that queues another reference cannot grow
        // the vector being walked.
        auto list = std::move(pending);
        pending.clear();
        for (auto& p : list) {
            Object* target = resolveName(p);
            if (!target) problem(p.file, p.pointer, "no object named \"" + p.name + "\"");
            // assign runs even when nothing was found, and then receives a reference made from
            // null.
            p.assign(ObjRef(target));
        }
    }

    // A number of a transform: finite and within the world's bounds, checked before it becomes a float.
    std::optional<float> worldNumber(const json& v, const std::string& f, const std::string& ptr) {
        // The caller must have checked that v is a number, because get throws for other types. The
        // check works on the double, since a value such as 1e300 has no finite float.
        if (std::string why = checkWorldNumber(v.get<double>()); !why.empty()) {
            problem(f, ptr, why);
            return std::nullopt;
        }
        return static_cast<float>(v.get<double>());
    }

    // On failure the problem is reported here, and the empty result tells build to leave the
    // object's rotation as it was. A plain 90 is a quarter turn about z, the same as [0, 0, 90].
    std::optional<glm::quat> readRotation(const json& r, const std::string& f, const std::string& ptr) {
        if (r.is_number()) {
            auto z = worldNumber(r, f, ptr);
            if (!z) return std::nullopt;
            return glm::angleAxis(glm::radians(*z), glm::vec3(0, 0, 1));
        }
        if (r.is_array() && r.size() == 3 && r[0].is_number() && r[1].is_number() && r[2].is_number()) {
            glm::vec3 e;
            for (int i = 0; i < 3; ++i) {
                auto a = worldNumber(r[i], f, ptr + "/" + std::to_string(i));
                if (!a) return std::nullopt;
                e[i] = *a;
            }
            return glm::quat(glm::radians(e));
        }
        if (r.is_object() && r.contains("quat") && r["quat"].is_array() && r["quat"].size() == 4) {
            auto& q = r["quat"];
            for (auto& x : q)
                if (!x.is_number()) goto bad;
            glm::vec4 v;
            for (int i = 0; i < 4; ++i) {
                auto c = worldNumber(q[i], f, ptr + "/quat/" + std::to_string(i));
                if (!c) return std::nullopt;
                v[i] = *c;
            }
            // A quaternion of (nearly) no length has no direction to normalise to.
            if (!(glm::length(v) > 1e-6f)) {
                problem(f, ptr + "/quat", "a rotation quaternion must not be [0, 0, 0, 0]");
                return std::nullopt;
            }
            // The file gives x, y, z, w while this constructor takes w first. Normalising lets the
            // file use other lengths: [0, 0, 2, 2] becomes a turn of 90 degrees about z.
            return glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        }
    bad:
        problem(f, ptr, "rotation: expected degrees about z, [x, y, z] degrees or {\"quat\": [x, y, z, w]}");
        return std::nullopt;
    }

    // z is the third component used when only two are written. build passes the object's present z
    // for a position, so [3, 4] on a template copy standing at z 5 gives (3, 4, 5), and passes 1
    // for a scale. A failure is reported here and returned as an empty result.
    std::optional<glm::vec3> readVec3(const json& v, const std::string& f, const std::string& ptr, float z) {
        if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
            glm::vec3 out(0, 0, z);
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) goto bad;
                auto c = worldNumber(v[i], f, ptr + "/" + std::to_string(i));
                if (!c) return std::nullopt;
                out[static_cast<int>(i)] = *c;
            }
            return out;
        }
    bad:
        problem(f, ptr, "expected [x, y] or [x, y, z]");
        return std::nullopt;
    }

    // writer: the components list or the "set" the value stands in.
    void readField(Component& c, const FieldDesc& fd, const json& value, const std::string& f, const std::string& ptr,
                   const std::string& writer) {
        if (origins) origins->record(c, fd.name, f, ptr, writer);
        // A later value for the same field (a template's, then an override) replaces the earlier
        // one, references included.
        auto forgetPending = [&] {
            // Without this, a template's reference to "A" that an override replaced with a value
            // queuing nothing would still be assigned by resolveAll, after the override. A missing
            // "A" would also be reported although nobody asks for it any more.
            pending.erase(std::remove_if(pending.begin(), pending.end(),
                                         [&](const Pending& p) { return p.serial == c.serial() && p.field == fd.name; }),
                          pending.end());
        };
        forgetPending();
        // deferObject copies these four into each Pending, so they have to be set before the
        // field's reader runs.
        file = f;
        pointer = ptr;
        fieldSerial = c.serial();
        fieldName = fd.name;
        // A field that fails to read keeps its earlier value; the references it was waiting for may
        // point into what the reader threw away, so they are forgotten (the problem is reported).
        try {
            fd.read(c, value, *this);
        } catch (const FieldError& e) {
            forgetPending();
            problem(f, ptr, fd.name + ": " + e.message);
        } catch (const std::exception& e) {
            forgetPending();
            problem(f, ptr, fd.name + ": " + e.what());
        }
        fieldSerial = 0;
    }

    // A faulty entry is reported and skipped, and the remaining ones are still read, so one load
    // can show several mistakes. ptr serves twice: as the start of each entry's pointer and as the
    // writer recorded for its fields.
    void addComponents(Object& o, const json& list, const std::string& f, const std::string& ptr) {
        if (!list.is_array()) {
            problem(f, ptr, "components: expected a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const json& cd = list[i];
            std::string cp = ptr + "/" + std::to_string(i);
            if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                problem(f, cp, "a component needs a \"type\"");
                continue;
            }
            std::string typeName = cd["type"].get<std::string>();
            const ComponentType* type = TypeRegistry::global().find(typeName);
            if (!type) {
                problem(f, cp + "/type", "unknown component \"" + typeName + "\"");
                continue;
            }
            // No callbacks yet, because the fields are still unread and the references unresolved.
            // awakenTree comes after both, in finish.
            Component* c = world.addComponentNoCallbacks(o, *type);
            if (origins) origins->record(*c, "type", f, cp + "/type", ptr);
            // checkBuilt calls check without testing that there is one, so a component may be
            // listed here only if its type has it.
            if (type->check) componentPlaces.push_back({Ref<Component>(c), Place{f, cp}});
            for (auto& [k, v] : cd.items()) {
                if (k == "type" || k == "comment") continue;
                std::string fp = cp + "/" + escapePointer(k);
                if (k == "enabled") {
                    if (v.is_boolean()) c->setEnabled(v.get<bool>());
                    else problem(f, fp, "enabled: expected true or false");
                    continue;
                }
                const FieldDesc* fd = type->field(k);
                if (!fd) {
                    problem(f, fp, "unknown field \"" + k + "\" of " + typeName);
                    continue;
                }
                readField(*c, *fd, v, f, fp, ptr);
            }
        }
    }

    // An object's name is one step of a path ("Body/Arm"), so it cannot hold the path's separator.
    std::optional<std::string> readName(const json& def, const std::string& f, const std::string& ptr) {
        // The caller must have made sure that def holds "name", since operator[] on a const json
        // must not be given a missing key.
        if (!def["name"].is_string()) {
            problem(f, ptr + "/name", "expected a text");
            return std::nullopt;
        }
        std::string name = def["name"].get<std::string>();
        if (name.find('/') != std::string::npos) {
            problem(
                f, ptr + "/name",
                "\"" + name + "\": an object name cannot contain \"/\", which separates the names of a path");
            return std::nullopt;
        }
        return name;
    }

    // Counts one more object of this build, nested one level deeper, for as long as it lives; refuses it
    // (with a problem, and nullptr from build) past the limits.
    struct Level {
        Impl& impl;
        bool allowed;
        Level(Impl& i, const std::string& f, const std::string& ptr) : impl(i) {
            ++impl.depth;
            ++impl.built;
            // The limit itself is still allowed: object 10000 is built and 10001 refused. The test
            // for equality below ties the report to object 10001, so the thousands that may follow
            // are refused without repeating it.
            allowed = impl.depth <= ContentLimits::kMaxNesting && impl.built <= ContentLimits::kMaxObjects;
            if (impl.depth > ContentLimits::kMaxNesting)
                impl.problem(f, ptr,
                             "objects nested more than " + std::to_string(ContentLimits::kMaxNesting) +
                                 " deep (children and templates); the deeper ones are left out");
            else if (impl.built == ContentLimits::kMaxObjects + 1)
                impl.problem(impl.root.file, impl.root.pointer,
                             "builds more than " + std::to_string(ContentLimits::kMaxObjects) +
                                 " objects (children and template copies count, " + f + ptr +
                                 " among them); the rest are left out");
        }
        // Only depth is given back. built keeps rising until the build ends, so siblings add up in
        // it while depth measures a single branch.
        ~Level() { --impl.depth; }
    };
    // One level deeper for what is built below an object counted elsewhere (a template copy's root).
    struct Deeper {
        int& depth;
        // Raises the depth without counting an object or testing the limit; the next Level created
        // below does the test.
        explicit Deeper(int& d) : depth(d) { ++depth; }
        ~Deeper() { --depth; }
    };

    // Builds one object definition (and its children) under parent. Returns the object made. rootOnly
    // builds the object without its components, children and overrides (see buildScoped).
    Object* build(const json& def, const std::string& f, const std::string& ptr, Object* parent,
                  std::optional<bool> activeOverride = std::nullopt, bool rootOnly = false) {
        if (!def.is_object()) {
            problem(f, ptr, "an object definition must be a JSON object");
            return nullptr;
        }
        // A template copy's root is counted where the template's own definition builds it.
        std::optional<Level> level;
        // Declared out here so that the extra depth lasts until build returns, and optional
        // because a plain object already holds its own Level.
        std::optional<Deeper> belowCopy;
        if (!def.contains("template")) {
            level.emplace(*this, f, ptr);
            // Returning before the children are read drops the whole subtree, which also stops the
            // recursion.
            if (!level->allowed) return nullptr;
        }
        for (auto& item : def.items()) {
            const std::string& k = item.key();
            if (std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* n) { return k == n; }) ==
                std::end(kObjectKeys))
                problem(f, ptr + "/" + escapePointer(k), "unknown key \"" + k + "\" of an object");
        }

        // The override wins over the definition's own value. When a scene places a template with
        // "active": true and the template says false, true is passed down and the copy's root is
        // created active. The value is settled before creation because createObjectNoCallbacks
        // takes it.
        std::optional<bool> active = activeOverride;
        if (def.contains("active")) {
            if (def["active"].is_boolean()) {
                if (!active) active = def["active"].get<bool>();
            } else {
                problem(f, ptr + "/active", "expected true or false");
            }
        }

        Object* o = nullptr;
        // Kept for restoring on the way out. scope is not changed until a copy has been made, so
        // the early returns above that point need not put it back.
        ObjectId outerScope = scope;
        if (def.contains("template")) {
            if (!def["template"].is_string()) {
                problem(f, ptr + "/template", "expected a template name");
                return nullptr;
            }
            std::string tname = def["template"].get<std::string>();
            const TemplateAsset* t = findTemplate(tname);
            if (!t) {
                problem(f, ptr + "/template", "no template named \"" + tname + "\"");
                return nullptr;
            }
            // The stack holds the templates now being built, so a loop is caught when it closes:
            // with A containing B and B containing A, the second A is found while the stack is [A,
            // B]. Two copies side by side are fine, as the first is popped before the second
            // starts.
            if (std::find(templateStack.begin(), templateStack.end(), tname) != templateStack.end()) {
                problem(f, ptr + "/template", "template \"" + tname + "\" contains itself");
                return nullptr;
            }
            // Counts open templates alone, apart from the limit on object depth: with 17 on the
            // stack, an eighteenth is refused.
            if (templateStack.size() > 16) {
                problem(f, ptr + "/template", "templates nested too deeply");
                return nullptr;
            }
            templateStack.push_back(tname);
            o = buildTemplateRoot(*t, parent, active);
            templateStack.pop_back();
            if (!o) return nullptr;
            // Components and overrides written beside "template" see the copy's names first. The
            // keys read from here on are those of the placing definition, and replace what the
            // template set on the root.
            scope = o->id();
            belowCopy.emplace(depth);  // the copy's children written here sit below its root
        } else {
            std::string name = "Object";
            // A refused name leaves "Object" in place, so the object is still built and the rest
            // of its definition is still checked.
            if (def.contains("name"))
                if (auto n = readName(def, f, ptr)) name = *n;
            o = &world.createObjectNoCallbacks(name, parent, active.value_or(true));
        }
        // A plain object received its name on creation, while a copy arrives with the name from
        // its template and is renamed here.
        if (def.contains("template") && def.contains("name"))
            if (auto n = readName(def, f, ptr)) o->setName(*n);
        if (def.contains("tag")) {
            if (def["tag"].is_string()) o->tag = def["tag"].get<std::string>();
            else problem(f, ptr + "/tag", "expected a text");
        }
        if (def.contains("layer")) {
            const json& l = def["layer"];
            if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) o->layer = l.get<int>();
            else if (l.is_string() && layerFromName(l.get<std::string>()) >= 0) o->layer = layerFromName(l.get<std::string>());
            else problem(f, ptr + "/layer", "expected a layer number 0..31 or a layer name");
        }
        if (def.contains("position"))
            if (auto p = readVec3(def["position"], f, ptr + "/position", o->localPosition().z)) o->setLocalPosition(*p);
        if (def.contains("rotation"))
            if (auto r = readRotation(def["rotation"], f, ptr + "/rotation")) o->setLocalRotation(*r);
        if (def.contains("scale")) {
            if (auto s = readVec3(def["scale"], f, ptr + "/scale", 1)) o->setLocalScale(*s);
            // A template and the definition that places it may both write a scale for the same
            // object. The placing one is added later, and checkBuilt takes the last entry, which
            // is the one in effect.
            scalePlaces.push_back({ObjRef(o), Place{f, ptr + "/scale"}});
        }
        if (def.contains("persistent")) {
            if (def["persistent"].is_boolean()) {
                if (def["persistent"].get<bool>()) world.DontDestroyOnLoad(o);
            } else {
                problem(f, ptr + "/persistent", "expected true or false");
            }
        }
        if (rootOnly) {
            scope = outerScope;
            return o;
        }
        if (def.contains("components")) addComponents(*o, def["components"], f, ptr + "/components");
        if (def.contains("children")) {
            const json& ch = def["children"];
            if (!ch.is_array()) {
                problem(f, ptr + "/children", "expected a list of objects");
            } else {
                // Children written in this file see this file's names first.
                ObjectId inner = scope;
                // For a copy this returns to the scope the placing definition itself stands in,
                // whereas its components and overrides keep the copy as theirs.
                scope = def.contains("template") ? outerScope : scope;
                for (size_t i = 0; i < ch.size(); ++i) build(ch[i], f, ptr + "/children/" + std::to_string(i), o);
                scope = inner;
            }
        }
        // Comes last because overrides find their targets by path and component name, and may
        // address children and components added just above.
        if (def.contains("set")) applyOverrides(*o, def["set"], f, ptr + "/set");
        scope = outerScope;
        return o;
    }

    Object* buildTemplateRoot(const TemplateAsset& t, Object* parent, std::optional<bool> active) {
        ObjectId saved = scope;
        // Cleared so that the template does not look first in the tree it is placed into.
        // buildScoped then makes the copy's root the scope.
        scope = ObjectId{};
        // The template's own names resolve inside the copy.
        Object* o = buildScoped(*t.root.def, t.root.file, t.root.pointer, parent, active);
        scope = saved;
        return o;
    }

    // Builds a tree whose references look inside it first, for template copies, instantiate and
    // clone. Scene objects go to build directly and keep the scope unset. A root that is itself a
    // template copy is left to build, which sets the scope once that copy exists.
    Object* buildScoped(const json& def, const std::string& f, const std::string& ptr, Object* parent,
                        std::optional<bool> active) {
        // Build the root alone first so that it can be the scope of everything below it.
        if (!def.is_object() || def.contains("template")) return build(def, f, ptr, parent, active);
        Object* o = build(def, f, ptr, parent, active, true);
        if (!o) return nullptr;
        // The root's Level ended when build returned. With a root at depth 1, depth is back at 0
        // here, and this raises it to 1 so that a child counts as depth 2.
        const Deeper below(depth);  // the root's own level, while everything under it is built
        ObjectId saved = scope;
        scope = o->id();
        if (def.contains("components")) addComponents(*o, def["components"], f, ptr + "/components");
        if (def.contains("children") && def["children"].is_array()) {
            const json& ch = def["children"];
            for (size_t i = 0; i < ch.size(); ++i) build(ch[i], f, ptr + "/children/" + std::to_string(i), o);
        } else if (def.contains("children")) {
            problem(f, ptr + "/children", "expected a list of objects");
        }
        if (def.contains("set")) applyOverrides(*o, def["set"], f, ptr + "/set");
        scope = saved;
        return o;
    }

    // "set": {"Child/Path/Component.field": value, ".Component.field": value for the root}
    void applyOverrides(Object& root, const json& set, const std::string& f, const std::string& ptr) {
        if (!set.is_object()) {
            problem(f, ptr, "expected an object of \"path/Component.field\": value");
            return;
        }
        for (auto& [key, value] : set.items()) {
            std::string kp = ptr + "/" + escapePointer(key);
            // The last dot ends the component name and the last slash before it ends the path.
            // "Body/Arm/Sprite.color" gives the path "Body/Arm", the component "Sprite" and the
            // field "color"; "Camera.isMain" has no slash, so its path is empty and means the
            // root.
            auto dot = key.rfind('.');
            auto slash = key.rfind('/', dot == std::string::npos ? std::string::npos : dot);
            if (dot == std::string::npos) {
                problem(f, kp, "expected \"path/Component.field\"");
                continue;
            }
            std::string fieldName = key.substr(dot + 1);
            std::string compName = key.substr(slash == std::string::npos ? 0 : slash + 1,
                                              dot - (slash == std::string::npos ? 0 : slash + 1));
            std::string path = slash == std::string::npos ? "" : key.substr(0, slash);
            if (!compName.empty() && compName[0] == '.') compName.erase(0, 1);   // ".Camera.isMain": the root's
            // "." also stands for the root, so "./Camera.isMain" and "Camera.isMain" reach the
            // same field.
            Object* target = path.empty() || path == "." ? &root : root.findChild(path);
            if (!target) {
                problem(f, kp, "no child \"" + path + "\" in \"" + root.name() + "\"");
                continue;
            }
            Component* c = target->GetComponent(compName);
            if (!c) {
                problem(f, kp, "\"" + target->name() + "\" has no component " + compName);
                continue;
            }
            const FieldDesc* fd = c->type().field(fieldName);
            if (!fd && fieldName == "enabled") {
                // Any component can be switched on or off by an override, as in its own definition.
                if (value.is_boolean()) c->setEnabled(value.get<bool>());
                else problem(f, kp, "enabled: expected true or false");
                continue;
            }
            if (!fd) {
                problem(f, kp, "unknown field \"" + fieldName + "\" of " + compName);
                continue;
            }
            // References in an override are looked up from the object that carries the "set", not
            // from the child whose component is changed.
            ObjectId saved = scope;
            scope = root.id();
            readField(*c, *fd, value, f, kp, ptr);
            scope = saved;
        }
    }

    // The rules over components as built (ComponentType::check), with every transform in place. A rule
    // broken by an object squashed flat is reported at that object's scale, else at the component.
    void checkBuilt() {
        for (const auto& [ref, place] : componentPlaces) {
            Component* c = ref.get();
            if (!c) continue;
            const std::string why = c->type().check(*c);
            if (why.empty()) continue;
            const Place* at = &place;
            // Climbs from the component's object towards the root and stops at the first one that
            // is flat in x or y and has a recorded scale. For a component on Arm below a Body
            // scaled [0, 1], Arm is passed over and Body's "/scale" is reported. Flat objects
            // without a recorded scale are passed over too, and if none qualifies the component's
            // own place stands.
            for (Object* o = &c->gameObject(); o && at == &place; o = o->parent()) {
                const glm::vec3 s = o->localScale();
                if (std::abs(s.x) >= 1e-3f && std::abs(s.y) >= 1e-3f) continue;
                for (const auto& [scaled, scalePlace] : scalePlaces)
                    if (scaled.get() == o) at = &scalePlace;
            }
            problem(at->file, at->pointer, why);
        }
    }

    // The order matters: checks may look at references, so those are resolved first, and callbacks
    // run last on a tree that is linked and checked. Without callbacks the tree stays built but
    // not awakened.
    void finish(bool runCallbacks, const std::vector<Object*>& roots) {
        resolveAll();
        checkBuilt();
        if (!runCallbacks) return;
        for (Object* r : roots)
            if (world.resolve(r->id())) world.awakenTree(*r);
    }
};

ObjectBuilder::ObjectBuilder(World& world, std::vector<ContentProblem>* problems, bool runCallbacks)
    : world_(world), problems_(problems), runCallbacks_(runCallbacks) {}

// One Impl serves the whole scene, so the object limit covers all its objects together, and a
// reference may name an object that comes later in the list. impl.root follows the loop, so that
// passing the limit is reported at the definition being built then.
void ObjectBuilder::buildScene(const SceneAsset& scene) {
    Impl impl(world_, problems_);
    impl.origins = origins_;
    std::vector<Object*> roots;
    for (auto& ref : scene.objects) {
        impl.root = {ref.file, ref.pointer};
        if (Object* o = impl.build(*ref.def, ref.file, ref.pointer, nullptr)) roots.push_back(o);
    }
    impl.finish(runCallbacks_, roots);
}

Object& ObjectBuilder::instantiate(const TemplateAsset& templ, glm::vec3 position, glm::quat rotation, Object* parent) {
    Impl impl(world_, problems_);
    impl.root = {templ.root.file, templ.root.pointer};
    impl.origins = origins_;
    // The template counts as open from the start, so one that places itself is caught at its first
    // inner copy.
    impl.templateStack.push_back(templ.name);
    Object* o = impl.buildScoped(*templ.root.def, templ.root.file, templ.root.pointer, parent, std::nullopt);
    // build returns null when the definition cannot be built, for example when its root names an
    // unknown template. The caller is promised a reference, so an empty object takes its place.
    if (!o) o = &world_.createObjectNoCallbacks(templ.rootName(), parent, true);
    o->setName(o->name() + "(Clone)");
    // Set before finish, so that the checks and callbacks see the final place instead of the one
    // written in the template.
    o->setPosition(position);
    o->setRotation(rotation);
    impl.finish(runCallbacks_, {o});
    return *o;
}

// Writes the form that build reads, children included, so that a clone takes the same path as a
// template. The rotation goes out as "quat" in the order x, y, z, w, which readRotation expects
// and which avoids a detour through angles.
json ObjectBuilder::describe(const Object& o) {
    json def;
    def["name"] = o.name();
    def["tag"] = o.tag;
    def["layer"] = o.layer;
    def["active"] = o.activeSelf();
    glm::vec3 p = o.localPosition();
    glm::quat q = o.localRotation();
    glm::vec3 s = o.localScale();
    def["position"] = {p.x, p.y, p.z};
    def["rotation"] = {{"quat", {q.x, q.y, q.z, q.w}}};
    def["scale"] = {s.x, s.y, s.z};
    json comps = json::array();
    for (auto& c : o.components()) {
        json cd;
        cd["type"] = c->type().name;
        if (!c->enabled()) cd["enabled"] = false;
        for (auto& fd : c->type().fields) cd[fd.name] = fd.write(*c);
        comps.push_back(std::move(cd));
    }
    def["components"] = std::move(comps);
    json children = json::array();
    for (int i = 0; i < o.childCount(); ++i)
        if (Object* c = o.child(i)) children.push_back(describe(*c));
    def["children"] = std::move(children);
    return def;
}

Object& ObjectBuilder::clone(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent) {
    json def = describe(original);
    Impl impl(world_, problems_);
    // A clone has no file, so problems name the original's path in its place.
    impl.root = {"(copy of " + original.path() + ")", ""};
    impl.origins = origins_;
    impl.cloneOriginal = &original;
    Object* o = impl.buildScoped(def, "(copy of " + original.path() + ")", "", parent, std::nullopt);
    // o is not null here: describe writes an object without "template", and the first object of a
    // new Impl is within the limits.
    impl.cloneCopy = o->id();
    o->setName(original.name() + "(Clone)");
    o->setPosition(position);
    o->setRotation(rotation);
    impl.finish(runCallbacks_, {o});
    return *o;
}

// A live object gives its current rotation. Otherwise the template's JSON is read without building
// a copy, with a number meaning degrees about z as in readRotation. With neither an object nor a
// written rotation, the result is the identity.
glm::quat prefabRotation(const PrefabRef& prefab) {
    if (Object* o = prefab.object.get()) return o->rotation();
    const json* def = prefab.templ.asset ? prefab.templ.asset->root.def : nullptr;
    if (!def || !def->is_object() || !def->contains("rotation")) return glm::quat(1, 0, 0, 0);
    const json& r = (*def)["rotation"];
    if (r.is_number()) return glm::angleAxis(glm::radians(r.get<float>()), glm::vec3(0, 0, 1));
    if (r.is_array() && r.size() == 3 && r[0].is_number() && r[1].is_number() && r[2].is_number())
        return glm::quat(glm::radians(glm::vec3(r[0].get<float>(), r[1].get<float>(), r[2].get<float>())));
    return glm::quat(1, 0, 0, 0);
}

}  // namespace tb
