#include "engine/control/ControlProtocol.h"

#include "engine/content/ContentDb.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Clock.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiElement.h"

#include <glm/gtc/quaternion.hpp>

#include <stdexcept>

namespace tb {

namespace {

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Field values set from outside resolve their references at once.
struct ImmediateContext : LoadContext {
    World& w;
    explicit ImmediateContext(World& world) : w(world) {}
    void deferObject(std::string name, std::function<void(ObjRef)> assign) override {
        Object* o = w.FindAny(name);
        if (!o) throw FieldError{"no object named \"" + name + "\""};
        assign(ObjRef(o));
    }
    const TemplateAsset* findTemplate(std::string_view n) override { return w.content() ? w.content()->findTemplate(n) : nullptr; }
    bool hasSprite(std::string_view n) override { return !w.content() || w.content()->hasSprite(n); }
    bool hasSound(std::string_view n) override { return !w.content() || w.content()->hasSound(n); }
};

const json& need(const json& cmd, const char* key) {
    if (!cmd.contains(key)) throw CommandError(std::string("missing \"") + key + "\"");
    return cmd[key];
}

std::string needString(const json& cmd, const char* key) {
    const json& v = need(cmd, key);
    if (!v.is_string()) throw CommandError(std::string("\"") + key + "\" must be a text");
    return v.get<std::string>();
}

double needNumber(const json& cmd, const char* key) {
    const json& v = need(cmd, key);
    if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

json vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

Object& needObject(World& w, const json& cmd) {
    std::string name = needString(cmd, "object");
    Object* o = w.FindAny(name);
    if (!o) throw CommandError("no object \"" + name + "\"");
    return *o;
}

json componentNames(const Object& o) {
    json names = json::array();
    for (auto& c : o.components()) names.push_back(c->type().name);
    return names;
}

json treeOf(const Object& o) {
    json n{{"name", o.name()}, {"active", o.activeSelf()}, {"tag", o.tag}, {"components", componentNames(o)}};
    json ch = json::array();
    for (int i = 0; i < o.childCount(); ++i)
        if (Object* c = o.child(i)) ch.push_back(treeOf(*c));
    n["children"] = std::move(ch);
    return n;
}

// The object itself answers to the component name "Transform" (or "Object").
bool isObjectPseudo(const std::string& c) { return c == "Transform" || c == "Object"; }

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
    if (!v.is_array() || v.size() < 2 || v.size() > 3) throw CommandError("expected [x, y] or [x, y, z]");
    glm::vec3 out(0);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) throw CommandError("expected numbers");
        out[static_cast<int>(i)] = v[i].get<float>();
    }
    return out;
}

void setObjectField(Object& o, const std::string& f, const json& v) {
    if (f == "position") {
        glm::vec3 p = readVec3(v);
        if (v.size() == 2) p.z = o.position().z;
        o.setPosition(p);
    } else if (f == "localPosition") {
        glm::vec3 p = readVec3(v);
        if (v.size() == 2) p.z = o.localPosition().z;
        o.setLocalPosition(p);
    } else if (f == "rotation") {
        if (!v.is_number()) throw CommandError("rotation is degrees about z");
        o.setAngleZ(v.get<float>());
    } else if (f == "localScale") {
        o.setLocalScale(readVec3(v));
    } else if (f == "active") {
        if (!v.is_boolean()) throw CommandError("active is true or false");
        o.SetActive(v.get<bool>());
    } else if (f == "name") {
        if (!v.is_string()) throw CommandError("name is a text");
        o.setName(v.get<std::string>());
    } else if (f == "tag") {
        if (!v.is_string()) throw CommandError("tag is a text");
        o.tag = v.get<std::string>();
    } else {
        throw CommandError("the object has no field \"" + f + "\"");
    }
}

Component& needComponent(Object& o, const std::string& type) {
    Component* c = o.GetComponent(type);
    if (!c) throw CommandError("\"" + o.path() + "\" has no component " + type);
    return *c;
}

// Where a finger would touch to hit this object: its UI rectangle, else its collider's centre.
glm::vec2 tapPoint(Object& o) {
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

}  // namespace

std::string ControlProtocol::handle(const std::string& line) {
    json reply;
    try {
        json cmd;
        try {
            cmd = json::parse(line);
        } catch (const json::parse_error& e) {
            throw CommandError(std::string("not JSON: ") + e.what());
        }
        if (!cmd.is_object()) throw CommandError("a command is a JSON object");
        std::string name = needString(cmd, "cmd");
        World& w = host_.world();
        reply["ok"] = true;

        if (name == "load") {
            std::string scene = needString(cmd, "scene");
            if (!w.LoadSceneNow(scene)) throw CommandError("no scene named \"" + scene + "\"");
            reply["scene"] = w.sceneName();
        } else if (name == "state") {
            reply["scene"] = w.sceneName();
            reply["frame"] = w.frame();
            reply["timeScale"] = w.time().timeScale;
            reply["time"] = w.time().time;
            reply["objects"] = w.objectCount();
        } else if (name == "step") {
            // Checked as a number first: a huge or non-finite count must not reach the int.
            double requested = cmd.contains("frames") ? needNumber(cmd, "frames") : 1;
            if (!(requested >= 0 && requested <= 1000000)) throw CommandError("frames must be 0 to 1000000");
            int frames = static_cast<int>(requested);
            host_.stepFrames(frames);
            reply["frame"] = w.frame();
            reply["scene"] = w.sceneName();
        } else if (name == "tap") {
            glm::vec2 p;
            if (cmd.contains("object")) p = tapPoint(needObject(w, cmd));
            else p = {static_cast<float>(needNumber(cmd, "x")), static_cast<float>(needNumber(cmd, "y"))};
            // Down now, up on the following frame: a finger tap.
            w.input().pointerDown(p);
            w.input().pointerUp(p);
            reply["x"] = p.x;
            reply["y"] = p.y;
        } else if (name == "pointer") {
            std::string state = needString(cmd, "state");
            glm::vec2 p{static_cast<float>(needNumber(cmd, "x")), static_cast<float>(needNumber(cmd, "y"))};
            if (state == "down") w.input().pointerDown(p);
            else if (state == "up") w.input().pointerUp(p);
            else if (state == "move") w.input().pointerMove(p);
            else throw CommandError("state is \"down\", \"up\" or \"move\"");
        } else if (name == "secondary") {
            std::string state = needString(cmd, "state");
            if (state != "down" && state != "up") throw CommandError("state is \"down\" or \"up\"");
            w.input().secondary(state == "down");
        } else if (name == "key") {
            std::string key = needString(cmd, "key");
            std::string state = cmd.contains("state") ? needString(cmd, "state") : "press";
            if (state == "press" || state == "down") w.input().key(key, true);
            if (state == "press" || state == "up") w.input().key(key, false);
            if (state != "press" && state != "down" && state != "up") throw CommandError("state is \"press\", \"down\" or \"up\"");
        } else if (name == "axes") {
            w.input().setAxesOverride({static_cast<float>(needNumber(cmd, "h")), static_cast<float>(needNumber(cmd, "v"))});
        } else if (name == "find") {
            if (cmd.contains("tag")) {
                json list = json::array();
                for (Object* o : w.FindWithTag(needString(cmd, "tag")))
                    list.push_back({{"path", o->path()}, {"position", vec(o->position())}});
                reply["objects"] = std::move(list);
            } else {
                Object* o = w.FindAny(needString(cmd, "object"));
                reply["exists"] = o != nullptr;
                if (o) {
                    reply["path"] = o->path();
                    reply["active"] = o->activeInHierarchy();
                    reply["activeSelf"] = o->activeSelf();
                    reply["tag"] = o->tag;
                    reply["position"] = vec(o->position());
                    reply["components"] = componentNames(*o);
                }
            }
        } else if (name == "tree") {
            json roots = json::array();
            for (auto id : w.roots())
                if (Object* o = w.resolve(id)) roots.push_back(treeOf(*o));
            reply["scene"] = w.sceneName();
            reply["objects"] = std::move(roots);
        } else if (name == "get" || name == "set") {
            Object& o = needObject(w, cmd);
            std::string comp = needString(cmd, "component");
            std::string field = needString(cmd, "field");
            if (isObjectPseudo(comp)) {
                if (name == "set") setObjectField(o, field, need(cmd, "value"));
                reply["value"] = getObjectField(o, field);
            } else {
                Component& c = needComponent(o, comp);
                const FieldDesc* fd = c.type().field(field);
                // Every component can be switched off and on, whatever its own fields are.
                if (!fd && field == "enabled") {
                    if (name == "set") {
                        const json& v = need(cmd, "value");
                        if (!v.is_boolean()) throw CommandError("enabled is true or false");
                        c.setEnabled(v.get<bool>());
                    }
                    reply["value"] = c.enabled();
                    return reply.dump();
                }
                if (!fd) throw CommandError(comp + " has no field \"" + field + "\"");
                if (name == "set") {
                    ImmediateContext ctx(w);
                    try {
                        fd->read(c, need(cmd, "value"), ctx);
                    } catch (const FieldError& e) {
                        throw CommandError(field + ": " + e.message);
                    }
                }
                reply["value"] = fd->write(c);
            }
        } else if (name == "call") {
            Object& o = needObject(w, cmd);
            Component& c = needComponent(o, needString(cmd, "component"));
            std::string method = needString(cmd, "method");
            const MethodDesc* m = c.type().method(method);
            if (!m) throw CommandError(c.type().name + " has no operation \"" + method + "\"");
            std::vector<Value> args;
            if (cmd.contains("args")) {
                if (!cmd["args"].is_array()) throw CommandError("\"args\" must be a list");
                for (auto& a : cmd["args"]) args.push_back(jsonToValue(a));
            }
            if (static_cast<int>(args.size()) != m->arity)
                throw CommandError(method + " takes " + std::to_string(m->arity) + " argument(s)");
            try {
                reply["result"] = valueToJson(m->call(c, args));
            } catch (const FieldError& e) {
                throw CommandError(e.message);
            }
        } else if (name == "send") {
            Object& o = needObject(w, cmd);
            Value arg = cmd.contains("arg") ? jsonToValue(cmd["arg"]) : Value{};
            try {
                o.SendMessage(needString(cmd, "message"), arg);
            } catch (const FieldError& e) {
                throw CommandError(e.message);
            }
        } else if (name == "prefs") {
            json all = json::object();
            for (auto& k : w.prefs().keys()) {
                if (w.prefs().typeOf(k) == PrefStore::Type::Int) all[k] = w.prefs().getInt(k);
                else all[k] = w.prefs().getString(k);
            }
            reply["prefs"] = std::move(all);
        } else if (name == "pref") {
            std::string key = needString(cmd, "key");
            if (cmd.contains("int")) {
                const json& v = cmd["int"];
                if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
                    throw CommandError("\"int\" must be a 32-bit integer");
                w.prefs().setInt(key, static_cast<int>(v.get<int64_t>()));
            } else if (cmd.contains("text")) {
                w.prefs().setString(key, needString(cmd, "text"));
            }
            auto type = w.prefs().typeOf(key);
            reply["key"] = key;
            reply["type"] = type == PrefStore::Type::Int ? "int" : type == PrefStore::Type::Text ? "text" : "missing";
            if (type == PrefStore::Type::Text) reply["value"] = w.prefs().getString(key);
            else reply["value"] = w.prefs().getInt(key);
        } else if (name == "clock") {
            if (cmd.contains("set")) {
                std::string s = needString(cmd, "set");
                auto dt = Clock::parseIso(s);
                if (!dt) throw CommandError("clock: expected a time like 2026-12-22T10:00:00");
                w.clock().setNow(*dt);
            }
            reply["now"] = Clock::format(w.clock().now(), "yyyy-MM-ddTHH:mm:ss");
        } else if (name == "screenshot") {
            std::string error;
            if (!host_.screenshot(needString(cmd, "path"), error)) throw CommandError("screenshot: " + error);
        } else if (name == "quit") {
            host_.quit();
        } else {
            throw CommandError("unknown command \"" + name + "\"");
        }
    } catch (const std::exception& e) {
        reply = json{{"ok", false}, {"error", e.what()}};
    }
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tb
