/*
 * Turns members of a component class into type-erased read, write and call functions stored on its
 * ComponentType. A load runs from JSON through FieldDesc::read and the FieldTraits of the member's
 * type into the component, and write takes the way back. A call runs from Values through ArgTraits
 * into the member function, and toValue wraps its result. References to objects are the exception
 * to reading at once: their readers hand LoadContext a callback that holds the field's address, so
 * the field must stay where it is until the callback has run or been dropped.
 */
#pragma once

// Included by the .cpp files that describe components: turns member pointers into field and
// operation descriptors. Heavy (nlohmann/json), so keep it out of headers.
//
// Every reader either throws FieldError before it changes the value or reads the value whole, so a
// "set" that fails leaves the field as it was.

#include "engine/core/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/WorldBounds.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tb {

using json = nlohmann::json;

std::optional<Color> parseColor(const json& j);   // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1
std::string formatColor(const Color& c);

// Left undefined, so a field of an unsupported type fails to compile. A specialisation gives name,
// read and write; the second parameter exists for the enable_if of the enum version.
template <class T, class = void>
struct FieldTraits;   // specialise for every field type

// Accepts the integers 0 and 1 as flags as well; 2 or 1.0 is refused.
template <>
struct FieldTraits<bool> {
    static constexpr const char* name = "bool";
    static void read(bool& v, const json& j, LoadContext&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() == 1;
        else throw FieldError{"expected true or false"};
    }
    static json write(const bool& v) { return v; }
};

// A float that holds a whole number counts as an integer: 3.0 reads as 3, while 3.5 is refused.
template <>
struct FieldTraits<int> {
    static constexpr const char* name = "int";
    static void read(int& v, const json& j, LoadContext&) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if (x < INT32_MIN || x > INT32_MAX) throw FieldError{"integer out of range"};
            v = static_cast<int>(x);
        } else if (j.is_number_float() && std::abs(j.get<double>()) < 2147483647.0 &&
                   j.get<double>() == std::trunc(j.get<double>())) {
            // The range is checked before any conversion: a huge number must never reach the int.
            v = static_cast<int>(j.get<double>());
        } else {
            throw FieldError{"expected an integer"};
        }
    }
    static json write(const int& v) { return v; }
};

template <>
struct FieldTraits<float> {
    static constexpr const char* name = "float";
    static void read(float& v, const json& j, LoadContext&) {
        if (!j.is_number()) throw FieldError{"expected a number"};
        double d = j.get<double>();
        // The limit lies just under the largest float, about 3.4e38, so the conversion below
        // cannot overflow to infinity.
        if (!std::isfinite(d) || std::abs(d) > 3.0e38) throw FieldError{"number out of range"};
        v = static_cast<float>(d);
    }
    static json write(const float& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* name = "text";
    static void read(std::string& v, const json& j, LoadContext&) {
        if (!j.is_string()) throw FieldError{"expected a text"};
        v = j.get<std::string>();
    }
    static json write(const std::string& v) { return v; }
};

// A vector's numbers are read as doubles and checked before they become floats: 1e39 must be refused,
// not turned into infinity. Every vector lies within the world's bounds (WorldBounds.h).
inline float readWorldNumber(const json& j) {
    if (!j.is_number()) throw FieldError{"expected a number"};
    const double d = j.get<double>();
    if (std::string why = checkWorldNumber(d); !why.empty()) throw FieldError{why};
    return static_cast<float>(d);
}

template <>
struct FieldTraits<glm::vec2> {
    static constexpr const char* name = "vec2";
    static void read(glm::vec2& v, const json& j, LoadContext&) {
        if (!j.is_array() || j.size() != 2) throw FieldError{"expected [x, y]"};
        // Both numbers are read before v is touched, so [1, "x"] throws without leaving a new x
        // beside the old y.
        const glm::vec2 read{readWorldNumber(j[0]), readWorldNumber(j[1])};
        v = read;
    }
    static json write(const glm::vec2& v) { return json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<glm::vec3> {
    static constexpr const char* name = "vec3";
    static void read(glm::vec3& v, const json& j, LoadContext&) {
        if (!j.is_array() || (j.size() != 2 && j.size() != 3)) throw FieldError{"expected [x, y] or [x, y, z]"};
        // Starts at zero, so [x, y] sets z to 0 rather than keeping the field's old z.
        glm::vec3 read(0);
        for (size_t i = 0; i < j.size(); ++i) read[static_cast<int>(i)] = readWorldNumber(j[i]);
        v = read;
    }
    static json write(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Color> {
    static constexpr const char* name = "colour";
    static void read(Color& v, const json& j, LoadContext&) {
        auto c = parseColor(j);
        if (!c) throw FieldError{"expected a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1"};
        v = *c;
    }
    // Writes the "#rrggbbaa" form, which parseColor reads back; components are rounded to steps of
    // 1/255 on the way.
    static json write(const Color& v) { return formatColor(v); }
};

// The named object may not exist yet while a scene is loading, so a name is only noted here and
// resolved later. null needs no lookup and clears the field at once.
template <>
struct FieldTraits<ObjRef> {
    static constexpr const char* name = "object";
    static void read(ObjRef& v, const json& j, LoadContext& c) {
        if (j.is_null()) { v = ObjRef(); return; }
        if (!j.is_string()) throw FieldError{"expected an object name or path"};
        // The callback keeps the address of v, not a copy: v must neither move nor die before the
        // reference resolves.
        c.deferObject(j.get<std::string>(), [&v](ObjRef r) { v = r; });
    }
    static json write(const ObjRef& v);
};

// A component is named in JSON by the object that carries it. The lookup is deferred as for
// ObjRef, and the component is fetched from the object once that is found.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* name = "component";
    static void read(Ref<T>& v, const json& j, LoadContext& c) {
        if (j.is_null()) { v = Ref<T>(); return; }
        if (!j.is_string()) throw FieldError{"expected the name or path of an object"};
        c.deferObject(j.get<std::string>(), [&v](ObjRef r) {
            // The object is tested first because GetComponent is called through it; an empty
            // reference clears the field.
            v = r ? Ref<T>(r->template GetComponent<T>()) : Ref<T>();
        });
    }
    // Writes the path of the owning object, which is the form read accepts.
    static json write(const Ref<T>& v) { return FieldTraits<ObjRef>::write(ObjRef(v.objectId())); }
};

// Unlike objects, templates are looked up during the read, so an unknown name fails at once.
template <>
struct FieldTraits<TemplateRef> {
    static constexpr const char* name = "template";
    static void read(TemplateRef& v, const json& j, LoadContext& c) {
        if (j.is_null()) { v = TemplateRef(); return; }
        if (!j.is_string()) throw FieldError{"expected a template name"};
        std::string name = j.get<std::string>();
        const TemplateAsset* asset = c.findTemplate(name);
        if (!asset) throw FieldError{"no template named \"" + name + "\""};
        // Name and asset are set together and only after the lookup succeeded, so they cannot
        // disagree after a failed read.
        v.name = std::move(name);
        v.asset = asset;
    }
    // The asset decides, not the name: a reference with a name but no asset is written as null.
    static json write(const TemplateRef& v) { return v.asset ? json(v.name) : json(nullptr); }
};

// The JSON shape picks the kind: {"template": "X"} is resolved now, a plain text is an object name
// resolved later. An object with a further key beside "template" is refused.
template <>
struct FieldTraits<PrefabRef> {
    static constexpr const char* name = "template or object";
    static void read(PrefabRef& v, const json& j, LoadContext& c) {
        if (j.is_null()) {
            v = PrefabRef();
        } else if (j.is_object() && j.contains("template") && j.size() == 1) {
            // Read into a temporary first: an unknown template throws here, before v is cleared.
            TemplateRef templ;
            FieldTraits<TemplateRef>::read(templ, j["template"], c);
            v = PrefabRef();
            v.templ = std::move(templ);
        } else if (j.is_string()) {
            c.deferObject(j.get<std::string>(), [&v](ObjRef r) {
                // Clears the template side only when the object resolves. Without this a template
                // set earlier would stay and win over the object in name() and write().
                v = PrefabRef();
                v.object = r;
            });
        } else {
            throw FieldError{"expected {\"template\": name} or an object name"};
        }
    }
    static json write(const PrefabRef& v) {
        if (v.templ.asset) return json{{"template", v.templ.name}};
        return FieldTraits<ObjRef>::write(v.object);
    }
};

// Keeps just the name, after checking that the content has such a sprite. null and the empty text
// both mean no sprite and skip that check.
template <>
struct FieldTraits<SpriteRef> {
    static constexpr const char* name = "sprite";
    static void read(SpriteRef& v, const json& j, LoadContext& c) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { v = SpriteRef(); return; }
        if (!j.is_string()) throw FieldError{"expected a sprite name"};
        std::string name = j.get<std::string>();
        if (!c.hasSprite(name)) throw FieldError{"no sprite named \"" + name + "\""};
        v.name = std::move(name);
    }
    static json write(const SpriteRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
};

// null means no sound. An empty text is not treated as none, as it is for sprites, but looked up
// like any other name.
template <>
struct FieldTraits<SoundRef> {
    static constexpr const char* name = "sound";
    static void read(SoundRef& v, const json& j, LoadContext& c) {
        if (j.is_null()) { v = SoundRef(); return; }
        if (!j.is_string()) throw FieldError{"expected a sound name"};
        std::string name = j.get<std::string>();
        if (!c.hasSound(name)) throw FieldError{"no sound named \"" + name + "\""};
        v.name = std::move(name);
    }
    static json write(const SoundRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
};

// Enums travel as plain integers and get the range check of int. Whether the number matches an
// enumerator is not decided here; a FieldCheck on the field can do that.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* name = "int";
    static void read(T& v, const json& j, LoadContext& c) {
        int x = 0;
        FieldTraits<int>::read(x, j, c);
        v = static_cast<T>(x);
    }
    static json write(const T& v) { return static_cast<int>(v); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    // Static because name points into its characters; a list of ints is called "list<int>".
    static inline const std::string nameStr = std::string("list<") + FieldTraits<T>::name + ">";
    static inline const char* name = nameStr.c_str();
    static void read(std::vector<T>& v, const json& j, LoadContext& c) {
        if (!j.is_array()) throw FieldError{"expected a list"};
        // Object references are filled in later through pointers to the elements, so the list's
        // size is final before any element is read; the swap keeps those elements where they are.
        // A loader forgets a failed field's pending references.
        std::vector<T> read(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::read(read[i], j[i], c);
            } catch (FieldError& e) {
                // Adds the position on the way out, so nested lists build up a trail such as
                // "element 2: element 0: expected an integer".
                throw FieldError{"element " + std::to_string(i) + ": " + e.message};
            }
        }
        v.swap(read);
    }
    static json write(const std::vector<T>& v) {
        json out = json::array();
        for (auto& e : v) out.push_back(FieldTraits<T>::write(e));
        return out;
    }
};

// Value <-> argument conversion for declared operations.
template <class A>
struct ArgTraits {
    using Decayed = std::remove_cvref_t<A>;
    // Returns by value even for a reference parameter: a const std::string& argument binds to a
    // temporary that lives until the call has ended.
    static Decayed from(const Value& v);
};

Value jsonToValue(const json& j);
json valueToJson(const Value& v);
// These throw FieldError when the Value's type does not fit. An empty Value, which stands in for
// an argument left out, is refused as int, float or bool but gives empty text or an empty object
// reference.
int valueToInt(const Value& v);
float valueToFloat(const Value& v);
bool valueToBool(const Value& v);
std::string valueToString(const Value& v);
ObjRef valueToObject(const Value& v);

// Picks the conversion at compile time from the bare parameter type. The final static_assert
// depends on A, so it fires only when an operation with an unsupported parameter is declared.
template <class A>
typename ArgTraits<A>::Decayed ArgTraits<A>::from(const Value& v) {
    if constexpr (std::is_same_v<Decayed, int>) return valueToInt(v);
    else if constexpr (std::is_same_v<Decayed, float>) return valueToFloat(v);
    else if constexpr (std::is_same_v<Decayed, bool>) return valueToBool(v);
    else if constexpr (std::is_same_v<Decayed, std::string>) return valueToString(v);
    else if constexpr (std::is_same_v<Decayed, ObjRef>) return valueToObject(v);
    else if constexpr (std::is_same_v<Decayed, Object*>) return valueToObject(v).get();
    else if constexpr (std::is_same_v<Decayed, Value>) return v;
    else static_assert(sizeof(A) == 0, "unsupported operation argument type");
}

// Wraps an operation's result. A double is narrowed to float and an Object* becomes an ObjRef;
// other types must convert to Value themselves.
template <class R>
Value toValue(R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, Value>) return r;
    else if constexpr (std::is_same_v<D, double>) return static_cast<float>(r);
    else if constexpr (std::is_same_v<D, Object*>) return ObjRef(r);
    else return Value(std::forward<R>(r));
}

// A rule a field's value must keep beyond its type: "" when the value keeps it, else what is wrong, for the
// message ("must not be negative"). Checked values are read whole first and stored only when they pass, so
// a refused value never reaches the component (nor Box2D behind it).
template <class V>
using FieldCheck = std::string (*)(const V&);

// Rules many numbers share.
inline std::string checkNotNegative(const float& v) { return v < 0 ? "must not be negative" : ""; }
// A count or an index.
inline std::string checkNotNegative(const int& v) { return v < 0 ? "must not be negative" : ""; }
// Gives checkWorldNumber the signature of a FieldCheck<float>, so it can be passed to field() or
// property().
inline std::string checkWorldFloat(const float& v) { return checkWorldNumber(v); }
// The sign is tested first because -5 lies within the world and the bounds alone would let it
// pass.
inline std::string checkWorldAmount(const float& v) {
    return v < 0 ? "must not be negative" : checkWorldNumber(v);
}

// Whether reading a V hands out pointers into it for object references that resolve later (those cannot
// be read into a temporary first).
template <class V>
inline constexpr bool kReadsLater = std::is_same_v<V, ObjRef> || std::is_same_v<V, PrefabRef>;
// A component reference defers its lookup just as ObjRef does.
template <class V>
inline constexpr bool kReadsLater<Ref<V>> = true;
// A list is as late as its elements, and nesting carries through: a list of lists of ObjRef is
// late too.
template <class V>
inline constexpr bool kReadsLater<std::vector<V>> = kReadsLater<V>;

// Fills in one ComponentType through chained calls. It keeps a reference, so the type must outlive
// the builder. The stored functions cast Component to T without a check, so they may only be given
// components that really are of type T.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // B is T or a base of it (fields declared by a shared base class).
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& field(std::string name, M B::*member) {
        FieldDesc d;
        d.name = std::move(name);
        d.typeName = FieldTraits<M>::name;
        // Reads straight into the member instead of a temporary, because an object reference keeps
        // this address until it resolves.
        d.read = [member](Component& c, const json& j, LoadContext& ctx) {
            FieldTraits<M>::read(static_cast<T&>(c).*member, j, ctx);
        };
        d.write = [member](const Component& c) -> json { return FieldTraits<M>::write(static_cast<const T&>(c).*member); };
        add(std::move(d));
        return *this;
    }

    // A field whose value must also keep a rule (see FieldCheck).
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, M B::*member, FieldCheck<M> check) {
        // The checked read below works on a local copy, and a deferred callback would be left
        // pointing at it after the function returned.
        static_assert(!kReadsLater<M>, "object references cannot be checked before they resolve");
        // Registers the field as usual, with its duplicate test, type name and writer; only the
        // reader is replaced. fields.back() is this field because add() has just appended it.
        field(std::move(name), member);
        type_.fields.back().read = [member, check](Component& c, const json& j, LoadContext& ctx) {
            // Works on a copy, so neither a failed read nor a refused value touches the component.
            M v = static_cast<const T&>(c).*member;
            FieldTraits<M>::read(v, j, ctx);
            if (std::string why = check(v); !why.empty()) throw FieldError{why};
            static_cast<T&>(c).*member = std::move(v);
        };
        return *this;
    }

    // A field whose value lives elsewhere (a physics body's velocity): read through accessors, and
    // checked first when a rule is given.
    template <class V, class Getter, class Setter>
    TypeBuilder& property(std::string name, Getter get, Setter set, FieldCheck<V> check = nullptr) {
        FieldDesc d;
        d.name = std::move(name);
        d.typeName = FieldTraits<V>::name;
        d.read = [set, check](Component& c, const json& j, LoadContext& ctx) {
            // A local value is enough because the setter stores it. V must therefore be a type
            // that is read at once, not one that kReadsLater marks.
            V v{};
            FieldTraits<V>::read(v, j, ctx);
            // The setter runs only after the check has passed, so it never sees a refused value.
            if (check)
                if (std::string why = check(v); !why.empty()) throw FieldError{why};
            set(static_cast<T&>(c), v);
        };
        d.write = [get](const Component& c) -> json { return FieldTraits<V>::write(get(static_cast<const T&>(c))); };
        add(std::move(d));
        return *this;
    }

    // A rule over the component as built (see ComponentType::check).
    TypeBuilder& check(std::string (*rule)(const T&)) {
        // A type holds one such rule: a second call replaces the first.
        type_.check = [rule](const Component& c) { return rule(static_cast<const T&>(c)); };
        return *this;
    }

    // The overloads differ in the number of parameters and store that count beside the name. Each
    // wraps the member function in one common signature, so callers need not know its C++ types.
    template <class R>
    TypeBuilder& method(std::string name, R (T::*fn)()) {
        type_.methods.push_back({std::move(name), 0, [fn](Component& c, std::span<const Value>) -> Value {
                                     // Split at compile time because a void call has no result to
                                     // hand to toValue; it returns an empty Value instead.
                                     if constexpr (std::is_void_v<R>) {
                                         (static_cast<T&>(c).*fn)();
                                         return {};
                                     } else {
                                         return toValue((static_cast<T&>(c).*fn)());
                                     }
                                 }});
        return *this;
    }
    template <class R, class A>
    TypeBuilder& method(std::string name, R (T::*fn)(A)) {
        type_.methods.push_back({std::move(name), 1, [fn](Component& c, std::span<const Value> args) -> Value {
                                     Value none;
                                     // A missing argument is passed on as an empty Value, so the
                                     // parameter type decides: text becomes empty, an int throws
                                     // FieldError. none is declared outside the expression because
                                     // a may refer to it during the call.
                                     const Value& a = args.empty() ? none : args[0];
                                     if constexpr (std::is_void_v<R>) {
                                         (static_cast<T&>(c).*fn)(ArgTraits<A>::from(a));
                                         return {};
                                     } else {
                                         return toValue((static_cast<T&>(c).*fn)(ArgTraits<A>::from(a)));
                                     }
                                 }});
        return *this;
    }
    template <class R, class A, class B>
    TypeBuilder& method(std::string name, R (T::*fn)(A, B)) {
        type_.methods.push_back({std::move(name), 2, [fn](Component& c, std::span<const Value> args) -> Value {
                                     Value none;
                                     // Each argument is tested on its own, so a call with one
                                     // argument still passes it and leaves just the second empty.
                                     const Value& a = args.size() > 0 ? args[0] : none;
                                     const Value& b = args.size() > 1 ? args[1] : none;
                                     if constexpr (std::is_void_v<R>) {
                                         (static_cast<T&>(c).*fn)(ArgTraits<A>::from(a), ArgTraits<B>::from(b));
                                         return {};
                                     } else {
                                         return toValue((static_cast<T&>(c).*fn)(ArgTraits<A>::from(a), ArgTraits<B>::from(b)));
                                     }
                                 }});
        return *this;
    }
    template <class R, class A, class B, class C>
    TypeBuilder& method(std::string name, R (T::*fn)(A, B, C)) {
        type_.methods.push_back({std::move(name), 3, [fn](Component& c, std::span<const Value> args) -> Value {
                                     Value none;
                                     // Returns a reference to the given argument or to none; both
                                     // outlive the call below.
                                     auto at = [&](size_t i) -> const Value& { return args.size() > i ? args[i] : none; };
                                     (static_cast<T&>(c).*fn)(ArgTraits<A>::from(at(0)), ArgTraits<B>::from(at(1)),
                                                              ArgTraits<C>::from(at(2)));
                                     return {};
                                 }});
        return *this;
    }

private:
    // Appends a field unless its name is taken. Fields of a shared base class go into the same
    // list, so a clash between base and derived names is caught as well. It throws before the list
    // changes.
    void add(FieldDesc d) {
        for (auto& f : type_.fields)
            if (f.name == d.name) throw std::logic_error("duplicate field " + d.name + " on " + type_.name);
        type_.fields.push_back(std::move(d));
    }
    ComponentType& type_;
};

}  // namespace tb
