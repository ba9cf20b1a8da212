// Sequences of real commands over real scenes, through the automation protocol, decoded from the
// fuzzer's bytes: a scene of the shipped content is loaded, then declared fields are set to
// extreme values or to the names of real objects, templates and sprites, declared operations are
// called with such arguments, messages are sent, objects are switched off and on, frames stepped
// and taps made; at the end the scene is torn down by loading another. Every reply must be a JSON
// object with "ok"; a crash, a failed Box2D assert or a sanitizer report is a finding.

#include "engine/content/ContentDb.h"
#include "engine/control/ControlProtocol.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/runtime/RuntimeHost.h"
#include "fuzz/FuzzGame.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tb;
using json = nlohmann::json;

namespace {

// What the content offers to be named in a command.
struct Names {
    std::vector<std::string> scenes, templates, sprites, sounds, messages;

    explicit Names(ContentDb& db) : scenes(db.sceneNames()), sprites(db.spriteNames()), sounds(db.soundNames()) {
        for (const TemplateAsset* t : db.templates()) templates.push_back(t->name);
        std::set<std::string> ops;
        for (const ComponentType* t : TypeRegistry::global().all())
            for (const MethodDesc& m : t->methods) ops.insert(m.name);
        messages.assign(ops.begin(), ops.end());
        for (auto* list : {&scenes, &templates, &sprites, &sounds, &messages})
            if (list->empty()) list->push_back("none");
    }
};

// The numbers worth trying: the edges of every range the game converts to, and a few ordinary ones.
const json kNumbers[] = {0,     -0.0,  1,           -1,          0.5,         0.001,       1e-30,      3,
                         100,   1e5,   -1e5,        100001.0,    1e10,        2147483647,  -2147483648, 2147483648,
                         4294967296, 9223372036854775807, 3e38, -3e38, 1e39, -1e39, 1e300, -1.7e308};

const char* const kTransformFields[] = {"position", "localPosition", "rotation", "localScale",
                                        "active",   "name",          "tag",      "layer"};

class Sequence {
public:
    Sequence(FuzzedDataProvider& in, World& world, const Names& names) : in_(in), w_(world), names_(names) {}

    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[in_.ConsumeIntegralInRange<size_t>(0, v.size() - 1)];
    }
    bool chance(int percent) { return in_.ConsumeIntegralInRange<int>(0, 99) < percent; }

    json number() {
        if (chance(85)) return kNumbers[in_.ConsumeIntegralInRange<size_t>(0, std::size(kNumbers) - 1)];
        return in_.ConsumeFloatingPoint<double>();
    }

    std::vector<Object*> objects() const { return w_.sceneOrder(); }

    std::string objectName() {
        std::vector<Object*> all = objects();
        if (all.empty() || chance(5)) return "Ghost";
        Object* o = pick(all);
        return chance(80) ? o->path() : o->name();
    }

    json text() {
        switch (in_.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: return "";
        case 1: return objectName();
        case 2: return pick(names_.templates);
        case 3: return pick(names_.sprites);
        case 4: return std::string(in_.ConsumeIntegralInRange<size_t>(1, 2000), 'W');
        default: return in_.ConsumeRandomLengthString(32);
        }
    }

    json anyValue(int depth = 0) {
        switch (in_.ConsumeIntegralInRange<int>(0, depth < 2 ? 8 : 5)) {
        case 0: return nullptr;
        case 1: return in_.ConsumeBool();
        case 2: return number();
        case 3: return text();
        case 4: return objectName();
        case 5: return json{{"template", pick(names_.templates)}};
        case 6: return json::array({number(), number()});
        case 7: {
            json list = json::array();
            for (int i = in_.ConsumeIntegralInRange<int>(0, 4); i > 0; --i) list.push_back(anyValue(depth + 1));
            return list;
        }
        default: {
            // A click action, or something shaped nearly like one.
            json a{{"component", pick(names_.messages)}, {"method", pick(names_.messages)}};
            if (chance(70)) a["target"] = objectName();
            if (chance(30)) a["arg"] = anyValue(depth + 1);
            return a;
        }
        }
    }

    // A value of the declared type, now and then of any type at all.
    json value(const std::string& type) {
        if (chance(12)) return anyValue();
        if (type == "bool") return in_.ConsumeBool();
        if (type == "int" || type == "float") return number();
        if (type == "text") return text();
        if (type == "vec2" || type == "vec3") {
            json v = json::array();
            size_t n = chance(90) ? (type == "vec2" ? 2 : in_.ConsumeIntegralInRange<size_t>(2, 3)) : in_.ConsumeIntegralInRange<size_t>(0, 4);
            for (size_t i = 0; i < n; ++i) v.push_back(chance(95) ? number() : json("x"));
            return v;
        }
        if (type == "colour") return chance(50) ? json("#ff8800") : json::array({number(), 0, 0, 1});
        if (type == "object" || type == "component") return chance(90) ? json(objectName()) : json(nullptr);
        if (type == "template or object")
            return chance(50) ? json(objectName()) : json{{"template", pick(names_.templates)}};
        if (type == "template") return pick(names_.templates);
        if (type == "sprite") return chance(90) ? json(pick(names_.sprites)) : json("Ghost");
        if (type == "sound") return pick(names_.sounds);
        if (type.rfind("list<", 0) == 0) {
            std::string inner = type.substr(5, type.size() - 6);
            json list = json::array();
            for (int i = in_.ConsumeIntegralInRange<int>(0, 5); i > 0; --i) list.push_back(value(inner));
            return list;
        }
        return anyValue();
    }

    // A component of the scene, its type picked first, so that a type on few objects is as likely
    // as one on many.
    std::pair<Object*, Component*> component(bool withMethods) {
        std::map<std::string, std::vector<std::pair<Object*, Component*>>> byType;
        for (Object* o : objects())
            for (auto& c : o->components())
                if (!withMethods || !c->type().methods.empty()) byType[c->type().name].push_back({o, c.get()});
        if (byType.empty()) return {nullptr, nullptr};
        auto it = byType.begin();
        std::advance(it, in_.ConsumeIntegralInRange<size_t>(0, byType.size() - 1));
        return pick(it->second);
    }

    // The next command (two for a switch off and on), or none when the bytes are used up.
    std::vector<json> next() {
        switch (in_.ConsumeIntegralInRange<int>(0, 13)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            auto [o, c] = component(false);
            if (!o || c->type().fields.empty()) return {};
            const FieldDesc& f = pick(c->type().fields);
            return {{{"cmd", "set"}, {"object", o->path()}, {"component", c->type().name}, {"field", f.name}, {"value", value(f.typeName)}}};
        }
        case 4: {
            std::string field = kTransformFields[in_.ConsumeIntegralInRange<size_t>(0, std::size(kTransformFields) - 1)];
            json v = field == "active" ? json(in_.ConsumeBool())
                     : field == "name" || field == "tag" ? text()
                     : field == "rotation" || field == "layer" ? number()
                                                              : value("vec3");
            return {{{"cmd", "set"}, {"object", objectName()}, {"component", "Transform"}, {"field", field}, {"value", v}}};
        }
        case 5:
        case 6:
        case 7: {
            auto [o, c] = component(true);
            if (!o) return {};
            const MethodDesc& m = pick(c->type().methods);
            json args = json::array();
            int n = chance(90) ? m.arity : in_.ConsumeIntegralInRange<int>(0, 3);
            for (int i = 0; i < n; ++i) args.push_back(chance(50) ? number() : anyValue());
            return {{{"cmd", "call"}, {"object", o->path()}, {"component", c->type().name}, {"method", m.name}, {"args", args}}};
        }
        case 8: {
            json cmd{{"cmd", "send"}, {"object", objectName()}, {"message", pick(names_.messages)}};
            if (chance(60)) cmd["arg"] = anyValue();
            return {cmd};
        }
        case 9: return {{{"cmd", "step"}, {"frames", in_.ConsumeIntegralInRange<int>(1, 10)}}};
        case 10: {
            // Box2D meets the object's values again when it comes back on.
            std::string name = objectName();
            auto active = [&](bool on) {
                return json{{"cmd", "set"}, {"object", name}, {"component", "Transform"}, {"field", "active"}, {"value", on}};
            };
            return {active(false), active(true)};
        }
        case 11:
            if (chance(70)) return {{{"cmd", "tap"}, {"object", objectName()}}};
            return {{{"cmd", "tap"}, {"x", number()}, {"y", number()}}};
        case 12:
            switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: return {{{"cmd", "axes"}, {"h", number()}, {"v", number()}}};
            case 1: return {{{"cmd", "key"}, {"key", chance(50) ? "escape" : "space"}}};
            case 2: return {{{"cmd", "pointer"}, {"state", chance(50) ? "down" : "up"}, {"x", number()}, {"y", number()}}};
            default: return {{{"cmd", "get"}, {"object", objectName()}, {"component", "Transform"}, {"field", "position"}}};
            }
        default: return {{{"cmd", "load"}, {"scene", pick(names_.scenes)}}};
        }
    }

private:
    FuzzedDataProvider& in_;
    World& w_;
    const Names& names_;
};

// TB_FUZZ_PRINT=1 prints every command, so that a finding replays as a file of protocol lines
// (`tetherblade --headless --memory-profile --control < lines`).
const bool kPrint = std::getenv("TB_FUZZ_PRINT") != nullptr;

void answer(ControlProtocol& protocol, const json& cmd) {
    std::string line = cmd.dump(-1, ' ', false, json::error_handler_t::replace);
    if (kPrint) std::fprintf(stderr, "%s\n", line.c_str());
    std::string reply = protocol.handle(line);
    auto j = json::parse(reply, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ok")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Runtime* rt = &fuzzedGame();
    static const Names names(rt->content());
    FuzzedDataProvider in(data, size);
    RuntimeHost host(*rt, {.maxFramesPerStep = 10, .screenshots = false});
    ControlProtocol protocol(host);
    World& w = rt->world();
    w.time().timeScale = 1;
    Sequence seq(in, w, names);
    answer(protocol, {{"cmd", "axes"}, {"h", 0}, {"v", 0}});
    answer(protocol, {{"cmd", "load"}, {"scene", seq.pick(names.scenes)}});
    for (int i = 0; i < 48 && in.remaining_bytes() > 0; ++i)
        for (const json& cmd : seq.next()) answer(protocol, cmd);
    // Whatever the commands left behind is destroyed within this input, so a fault in tearing a
    // scene down is found with the input that caused it.
    answer(protocol, {{"cmd", "load"}, {"scene", "EngineDemo"}});
    return 0;
}
