/*
 * Answers commands written as JSON lines, which inspect and drive a running game. handle() parses
 * a line and bundles it with the host, the world and a reply into a Request; dispatch() then finds
 * the function by name, first in the sorted built-in table, then among the commands the game
 * added. A command reads its arguments through the Request and writes its results into the reply.
 * Failure is signalled by throwing, which handle() turns into a reply with "ok" false. Commands
 * added by the game sit in one map shared by the whole process, not in a ControlProtocol instance.
 */
#include "engine/control/ControlProtocol.h"

#include "engine/content/ContentDb.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/core/WorldBounds.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Clock.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiElement.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>

namespace tb {

namespace {

// Thrown by the helpers and commands below; its text goes to the sender as the reply's "error", so
// word it for them.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Field values set from outside resolve their references at once.
struct ImmediateContext : LoadContext {
    World& w;
    explicit ImmediateContext(World& world) : w(world) {}
    // The world is already built, so there is nothing to wait for: the name is looked up and
    // assigned before this returns, and an unknown name aborts the read.
    void deferObject(std::string name, std::function<void(ObjRef)> assign) override {
        Object* o = w.FindAny(name);
        if (!o) throw FieldError{"no object named \"" + name + "\""};
        assign(ObjRef(o));
    }
    const TemplateAsset* findTemplate(std::string_view n) override { return w.content() ? w.content()->findTemplate(n) : nullptr; }
    // Without content there is no list to check a name against, so sprite and sound names are
    // accepted as they are.
    bool hasSprite(std::string_view n) override { return !w.content() || w.content()->hasSprite(n); }
    bool hasSound(std::string_view n) override { return !w.content() || w.content()->hasSound(n); }
};

// A number within the world's bounds, checked before it becomes a float.
float worldNumber(const json& v, const char* what) {
    if (!v.is_number()) throw CommandError(std::string(what) + " must be a number");
    if (std::string why = checkWorldNumber(v.get<double>()); !why.empty()) throw CommandError(std::string(what) + ": " + why);
    return v.get<float>();
}

// One command being answered: what was asked, the game it acts on and the reply it fills in.
struct Request {
    // The command and the reply are locals of handle(), so neither a Request nor a reference
    // obtained from need() may be kept after the command returns.
    const json& cmd;
    ControlHost& host;
    World& world;
    json& reply;

    bool has(const char* key) const { return cmd.contains(key); }
    // The key is tested first because operator[] on a const json must not be given a missing key.
    const json& need(const char* key) const {
        if (!cmd.contains(key)) throw CommandError(std::string("missing \"") + key + "\"");
        return cmd[key];
    }
    std::string text(const char* key) const {
        const json& v = need(key);
        if (!v.is_string()) throw CommandError(std::string("\"") + key + "\" must be a text");
        return v.get<std::string>();
    }
    double number(const char* key) const {
        const json& v = need(key);
        if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
        return v.get<double>();
    }
    // A point on the screen, in pixels; as far off the screen as the world is wide at most.
    glm::vec2 point() const { return {worldNumber(need("x"), "\"x\""), worldNumber(need("y"), "\"y\"")}; }
    Object& object() const {
        std::string name = text("object");
        Object* o = world.FindAny(name);
        if (!o) throw CommandError("no object \"" + name + "\"");
        return *o;
    }
};

json vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

json componentNames(const Object& o) {
    json names = json::array();
    for (auto& c : o.components()) names.push_back(c->type().name);
    return names;
}

// Recurses depth first, so the reply nests as deeply as the hierarchy. A child slot that yields
// null is left out, which can make "children" shorter than childCount().
json treeOf(const Object& o) {
    json n{{"name", o.name()}, {"active", o.activeSelf()}, {"tag", o.tag}, {"components", componentNames(o)}};
    json ch = json::array();
    for (int i = 0; i < o.childCount(); ++i)
        if (Object* c = o.child(i)) ch.push_back(treeOf(*c));
    n["children"] = std::move(ch);
    return n;
}

Component& needComponent(Object& o, const std::string& type) {
    Component* c = o.GetComponent(type);
    if (!c) throw CommandError("\"" + o.path() + "\" has no component " + type);
    return *c;
}

// --- the fields "get" and "set" reach --------------------------------------------------------

// The object itself answers to the component name "Transform" (or "Object").
bool isObjectPseudo(const std::string& c) { return c == "Transform" || c == "Object"; }

// More can be read than written: "activeInHierarchy" and "layer" are answered here but refused by
// setObjectField(). "active" is the object's own switch, whatever its parents are.
json getObjectField(Object& o, const std::string& f) {
    if (f == "position") return vec(o.position());
    if (f == "localPosition") return vec(o.localPosition());
    if (f == "rotation") return o.angleZ();
    if (f == "localScale") return vec(o.localScale());
    if (f == "active") return o.activeSelf();
    if (f == "activeInHierarchy") return o.activeInHierarchy();
    if (f == "name") return o.name();
    if (f == "tag") return o.tag;
    if (f == "layer") return o.layer;
    throw CommandError("the object has no field \"" + f + "\"");
}

glm::vec3 readVec3(const json& v) {
    // The size limit also keeps the index below inside the vec3. With two numbers z stays 0, so
    // [2, 3] becomes (2, 3, 0).
    if (!v.is_array() || v.size() < 2 || v.size() > 3) throw CommandError("expected [x, y] or [x, y, z]");
    glm::vec3 out(0);
    for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = worldNumber(v[i], "each of x, y, z");
    return out;
}

// A position given as [x, y] keeps the z it had.
glm::vec3 readPosition(const json& v, glm::vec3 current) {
    glm::vec3 p = readVec3(v);
    // [4, 5] on an object at z = -2 gives (4, 5, -2), which keeps a flat move from changing its
    // depth.
    if (v.size() == 2) p.z = current.z;
    return p;
}

// Takes the json type test as a member pointer and hands the value back, so a caller can check and
// convert in one expression; "what" is the whole error message.
const json& needType(const json& v, bool (json::*is)() const noexcept, const char* what) {
    if (!(v.*is)()) throw CommandError(what);
    return v;
}

void setObjectField(Object& o, const std::string& f, const json& v) {
    if (f == "position") o.setPosition(readPosition(v, o.position()));
    else if (f == "localPosition") o.setLocalPosition(readPosition(v, o.localPosition()));
    else if (f == "rotation") o.setAngleZ(worldNumber(v, "rotation (degrees about z)"));
    else if (f == "localScale") o.setLocalScale(readVec3(v));
    else if (f == "active") o.SetActive(needType(v, &json::is_boolean, "active is true or false").get<bool>());
    else if (f == "name") o.setName(needType(v, &json::is_string, "name is a text").get<std::string>());
    else if (f == "tag") o.tag = needType(v, &json::is_string, "tag is a text").get<std::string>();
    else throw CommandError("the object has no field \"" + f + "\"");
}

// What "get" and "set" name: a field of the object itself, a component's declared field, or the
// switch every component has, whatever its own fields are ("enabled").
struct FieldTarget {
    Object& object;
    Component* component = nullptr;   // none: the object's own field
    const FieldDesc* desc = nullptr;  // none on a component: "enabled"
    std::string field;

    // The pseudo names are tested before any component lookup. For those, the field name is not
    // checked here but when get() or set() runs. A component that declares its own "enabled" field
    // gets that field, since the built-in switch is used only when no description is found.
    static FieldTarget of(const Request& r) {
        Object& o = r.object();
        std::string comp = r.text("component");
        std::string field = r.text("field");
        if (isObjectPseudo(comp)) return {o, nullptr, nullptr, field};
        Component& c = needComponent(o, comp);
        const FieldDesc* fd = c.type().field(field);
        if (!fd && field != "enabled") throw CommandError(comp + " has no field \"" + field + "\"");
        return {o, &c, fd, field};
    }

    json get() const {
        if (!component) return getObjectField(object, field);
        if (!desc) return component->enabled();
        return desc->write(*component);
    }

    void set(const json& v, World& w) const {
        if (!component) return setObjectField(object, field, v);
        if (!desc) return component->setEnabled(needType(v, &json::is_boolean, "enabled is true or false").get<bool>());
        // Only declared fields need the context, as their values may name objects, templates,
        // sprites or sounds. The error is thrown anew to put the field first, as in: target: no
        // object named "Door".
        ImmediateContext ctx(w);
        try {
            desc->read(*component, v, ctx);
        } catch (const FieldError& e) {
            throw CommandError(field + ": " + e.message);
        }
    }
};

// Where a finger would touch to hit this object: its UI rectangle, else its collider's centre.
glm::vec2 tapPoint(Object& o) {
    // UI comes first because its rectangle is already in screen pixels and needs no camera. A
    // collider's centre is in world units and has to be projected through the main one.
    for (auto& c : o.components())
        if (auto* u = dynamic_cast<UiElement*>(c.get())) return u->screenRect().center();
    Camera* cam = Camera::main();
    if (!cam) throw CommandError("no camera to tap through");
    if (auto* col = o.GetComponent<Collider2D>()) {
        // A button moved while the game is paused has not been through a physics step yet.
        o.world().physics().syncTransforms();
        return cam->worldToScreen(glm::vec3(col->worldCenter(), 0));
    }
    throw CommandError("\"" + o.path() + "\" has no collider or UI rectangle to tap");
}

// --- the commands, one function each ---------------------------------------------------------

// A stick never leans further than all the way.
void axes(Request& r) {
    // Both "h" and "v" are required. The clamp works on the double before narrowing, so 2.5
    // becomes 1 and -3 becomes -1.
    auto lean = [&](const char* key) { return static_cast<float>(std::clamp(r.number(key), -1.0, 1.0)); };
    r.world.input().setAxesOverride({lean("h"), lean("v")});
}

void call(Request& r) {
    Object& o = r.object();
    Component& c = needComponent(o, r.text("component"));
    std::string method = r.text("method");
    const MethodDesc* m = c.type().method(method);
    if (!m) throw CommandError(c.type().name + " has no operation \"" + method + "\"");
    std::vector<Value> args;
    if (r.has("args")) {
        if (!r.cmd["args"].is_array()) throw CommandError("\"args\" must be a list");
        for (auto& a : r.cmd["args"]) args.push_back(jsonToValue(a));
    }
    // The count must match exactly. Leaving "args" out is the same as an empty list, which suits
    // an operation of arity 0.
    if (static_cast<int>(args.size()) != m->arity)
        throw CommandError(method + " takes " + std::to_string(m->arity) + " argument(s)");
    r.reply["result"] = valueToJson(m->call(c, args));
}

void clock(Request& r) {
    if (r.has("set")) {
        auto dt = Clock::parseIso(r.text("set"));
        if (!dt) throw CommandError("clock: expected a time like 2026-12-22T10:00:00");
        r.world.clock().setNow(*dt);
    }
    // Read back from the clock after any change, so the same command serves to ask the time and to
    // set it.
    r.reply["now"] = Clock::format(r.world.clock().now(), "yyyy-MM-ddTHH:mm:ss");
}

void find(Request& r) {
    // "tag" wins when "object" is given too, and a tag that nothing carries yields an empty list,
    // not an error.
    if (r.has("tag")) {
        json list = json::array();
        for (Object* o : r.world.FindWithTag(r.text("tag"))) list.push_back({{"path", o->path()}, {"position", vec(o->position())}});
        r.reply["objects"] = std::move(list);
        return;
    }
    // Looked up directly and not through Request::object(), because a missing object is a valid
    // answer here: "exists" is false while "ok" stays true.
    Object* o = r.world.FindAny(r.text("object"));
    r.reply["exists"] = o != nullptr;
    if (!o) return;
    r.reply["path"] = o->path();
    r.reply["active"] = o->activeInHierarchy();
    r.reply["activeSelf"] = o->activeSelf();
    r.reply["tag"] = o->tag;
    r.reply["position"] = vec(o->position());
    r.reply["components"] = componentNames(*o);
}

void get(Request& r) { r.reply["value"] = FieldTarget::of(r).get(); }

void key(Request& r) {
    std::string key = r.text("key");
    std::string state = r.has("state") ? r.text("state") : "press";
    // Checked before the input is touched, so a misspelt state fails instead of silently doing
    // nothing.
    if (state != "press" && state != "down" && state != "up") throw CommandError("state is \"press\", \"down\" or \"up\"");
    // "press" passes both tests, and down has to come before up or the key would be left held.
    if (state == "press" || state == "down") r.world.input().key(key, true);
    if (state == "press" || state == "up") r.world.input().key(key, false);
}

void load(Request& r) {
    std::string scene = r.text("scene");
    if (!r.world.LoadSceneNow(scene)) throw CommandError("no scene named \"" + scene + "\"");
    r.reply["scene"] = r.world.sceneName();
}

void pointer(Request& r) {
    std::string state = r.text("state");
    glm::vec2 p = r.point();
    if (state == "down") r.world.input().pointerDown(p);
    else if (state == "up") r.world.input().pointerUp(p);
    else if (state == "move") r.world.input().pointerMove(p);
    else throw CommandError("state is \"down\", \"up\" or \"move\"");
}

void pref(Request& r) {
    PrefStore& prefs = r.world.prefs();
    std::string key = r.text("key");
    // "int" takes precedence over "text"; with neither, the command only reads the preference.
    if (r.has("int")) {
        const json& v = r.cmd["int"];
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
            throw CommandError("\"int\" must be a 32-bit integer");
        prefs.setInt(key, static_cast<int>(v.get<int64_t>()));
    } else if (r.has("text")) {
        prefs.setString(key, r.text("text"));
    }
    // Asked after the write, so the reply describes what is stored now.
    auto type = prefs.typeOf(key);
    r.reply["key"] = key;
    r.reply["type"] = type == PrefStore::Type::Int ? "int" : type == PrefStore::Type::Text ? "text" : "missing";
    // A missing key also goes to getInt(), so a client must look at "type" to tell a stored number
    // from no preference at all.
    if (type == PrefStore::Type::Text) r.reply["value"] = prefs.getString(key);
    else r.reply["value"] = prefs.getInt(key);
}

void prefs(Request& r) {
    PrefStore& prefs = r.world.prefs();
    json all = json::object();
    for (auto& k : prefs.keys()) {
        if (prefs.typeOf(k) == PrefStore::Type::Int) all[k] = prefs.getInt(k);
        else all[k] = prefs.getString(k);
    }
    r.reply["prefs"] = std::move(all);
}

void quit(Request& r) { r.host.quit(); }

void screenshot(Request& r) {
    std::string error;
    if (!r.host.screenshot(r.text("path"), error)) throw CommandError("screenshot: " + error);
}

void secondary(Request& r) {
    std::string state = r.text("state");
    // The call below takes a plain bool, so without this test a misspelt "down" would count as a
    // release.
    if (state != "down" && state != "up") throw CommandError("state is \"down\" or \"up\"");
    r.world.input().secondary(state == "down");
}

void set(Request& r) {
    FieldTarget t = FieldTarget::of(r);
    // The target is resolved once and read again after the write. The reply therefore shows what
    // the field now holds: [4, 5, -2] after a position was set with [4, 5] at z = -2.
    t.set(r.need("value"), r.world);
    r.reply["value"] = t.get();
}

void send(Request& r) {
    Object& o = r.object();
    // Without "arg" an empty Value is sent. The reply does not tell whether a component handled
    // the message.
    Value arg = r.has("arg") ? jsonToValue(r.cmd["arg"]) : Value{};
    o.SendMessage(r.text("message"), arg);
}

void state(Request& r) {
    r.reply["scene"] = r.world.sceneName();
    r.reply["frame"] = r.world.frame();
    r.reply["timeScale"] = r.world.time().timeScale;
    r.reply["held"] = r.world.time().held;
    r.reply["time"] = r.world.time().time;
    r.reply["objects"] = r.world.objectCount();
}

void step(Request& r) {
    // Checked as a number first: a huge or non-finite count must not reach the int.
    double requested = r.has("frames") ? r.number("frames") : 1;
    // Written as a negation so that NaN, which fails both comparisons, is refused too. A fraction
    // is cut off: 2.7 asks for 2 frames.
    if (!(requested >= 0 && requested <= 1000000)) throw CommandError("frames must be 0 to 1000000");
    r.host.stepFrames(static_cast<int>(requested));
    // Frame and scene are read after the stepping, since the frames just run may have loaded
    // another scene.
    r.reply["frame"] = r.world.frame();
    r.reply["scene"] = r.world.sceneName();
}

void tap(Request& r) {
    // An object takes precedence over "x" and "y". The point used is put in the reply, as a sender
    // who named an object does not know where it lies on the screen.
    glm::vec2 p = r.has("object") ? tapPoint(r.object()) : r.point();
    // Down now, up on the following frame: a finger tap.
    r.world.input().pointerDown(p);
    r.world.input().pointerUp(p);
    r.reply["x"] = p.x;
    r.reply["y"] = p.y;
}

void tree(Request& r) {
    json roots = json::array();
    // Roots are held as ids, so each is resolved first and one that no longer yields an object is
    // passed over.
    for (auto id : r.world.roots())
        if (Object* o = r.world.resolve(id)) roots.push_back(treeOf(*o));
    r.reply["scene"] = r.world.sceneName();
    r.reply["objects"] = std::move(roots);
}

// --- the table -------------------------------------------------------------------------------

struct Command {
    std::string_view name;
    // A plain function pointer keeps the table constexpr. A new command needs a function above and
    // an entry at its place in name order.
    void (*run)(Request&);
};

// Sorted by name, so a command is found by binary search and a name given twice cannot compile.
constexpr Command kCommands[] = {
    {"axes", axes},   {"call", call},     {"clock", clock},           {"find", find},           {"get", get},
    {"key", key},     {"load", load},     {"pointer", pointer},       {"pref", pref},           {"prefs", prefs},
    {"quit", quit},   {"screenshot", screenshot}, {"secondary", secondary}, {"send", send},     {"set", set},
    {"state", state}, {"step", step},     {"tap", tap},               {"tree", tree},
};

constexpr bool sortedWithoutDuplicates() {
    // Searches for a neighbouring pair that is equal or descending; finding none proves strictly
    // rising names. A prefix sorts first, so "pref" stands before "prefs".
    return std::ranges::adjacent_find(kCommands, [](const Command& a, const Command& b) { return a.name >= b.name; }) ==
           std::ranges::end(kCommands);
}
static_assert(sortedWithoutDuplicates(), "the command table is sorted by name and names each command once");

const Command* findCommand(std::string_view name) {
    // lower_bound gives the first name not below the one sought, which need not be a match: "go"
    // lands on "key". Hence the comparison that follows.
    auto it = std::ranges::lower_bound(kCommands, name, {}, &Command::name);
    return it == std::ranges::end(kCommands) || it->name != name ? nullptr : &*it;
}

// Created on first use, so a command can be added even while other static objects are being
// initialised. The map has no lock, so adding a command must not overlap with handling one.
std::map<std::string, ControlProtocol::GameCommand, std::less<>>& gameCommands() {
    static std::map<std::string, ControlProtocol::GameCommand, std::less<>> commands;
    return commands;
}

void dispatch(Request& r) {
    std::string name = r.text("cmd");
    if (const Command* c = findCommand(name)) return c->run(r);
    auto it = gameCommands().find(name);
    if (it == gameCommands().end()) throw CommandError("unknown command \"" + name + "\"");
    // A game command gets the raw JSON and does its own argument checks; it is given the world and
    // the reply but not the host.
    it->second(r.cmd, r.world, r.reply);
}

json parseCommand(const std::string& line) {
    json cmd;
    try {
        cmd = json::parse(line);
    } catch (const json::parse_error& e) {
        throw CommandError(std::string("not JSON: ") + e.what());
    }
    // Valid JSON such as 5 or [1] is refused here because the lookups by key in Request need an
    // object.
    if (!cmd.is_object()) throw CommandError("a command is a JSON object");
    return cmd;
}

json failure(std::string_view error) { return json{{"ok", false}, {"error", error}}; }

}  // namespace

// The views point at the table's literals and the map's keys. Map nodes stay put and no command is
// removed, so later additions do not invalidate them. The two sources are each in order but not
// when joined, hence the sort.
std::vector<std::string_view> ControlProtocol::commandNames() {
    std::vector<std::string_view> names;
    for (const Command& c : kCommands) names.push_back(c.name);
    for (auto& [name, run] : gameCommands()) names.push_back(name);
    std::ranges::sort(names);
    return names;
}

// A built-in name is refused because dispatch() looks there first and would not reach the added
// one. Adding a game command's name again replaces the earlier function.
void ControlProtocol::addCommand(std::string name, GameCommand run) {
    if (findCommand(name)) throw std::logic_error("the protocol's own command \"" + name + "\" cannot be replaced");
    gameCommands()[std::move(name)] = std::move(run);
}

std::string ControlProtocol::handle(const std::string& line) {
    // Starts as a success that commands add to. On failure the whole object is replaced, so
    // half-filled results do not reach the sender.
    json reply{{"ok", true}};
    // Every failure of every command is answered here, whatever it threw.
    try {
        json cmd = parseCommand(line);
        Request request{cmd, host_, host_.world(), reply};
        dispatch(request);
    } catch (const FieldError& e) {
        reply = failure(e.message);
    } catch (const std::exception& e) {
        reply = failure(e.what());
    }
    // No indentation keeps the reply on one line. Invalid UTF-8, say from an object's name, is
    // substituted, because the default handler would throw here, outside the try.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tb
