/*
 * Converts colours to and from JSON, object references to paths, and operation arguments between
 * JSON, Value and plain C++ types. An argument that arrives as JSON goes through jsonToValue and
 * then one of the valueTo functions, which accept a few neighbouring types and throw FieldError
 * for the rest. valueToJson takes a Value back the other way. valueToObject also depends on the
 * current World, where it looks up an object given as text.
 */
#include "engine/core/Fields.h"

#include "engine/core/World.h"

#include <fmt/format.h>

#include <cmath>

namespace tb {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> parseColor(const json& j) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.empty() || s[0] != '#') return std::nullopt;
        std::string h = s.substr(1);
        // Every digit is checked first because byte() below does no checking: a -1 from hexDigit
        // would corrupt its sum.
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        // Takes h by reference, so it reads the widened digits once a short form has been
        // expanded.
        auto byte = [&](size_t i) { return hexDigit(h[i]) * 16 + hexDigit(h[i + 1]); };
        if (h.size() == 3 || h.size() == 4) {
            std::string wide;
            // "#f80" becomes "ff8800": doubling a digit multiplies it by 17, so f reaches 255.
            for (char c : h) wide += std::string(2, c);
            h = wide;
        }
        if (h.size() == 6) return Color::rgba8(byte(0), byte(2), byte(4));
        if (h.size() == 8) return Color::rgba8(byte(0), byte(2), byte(4), byte(6));
        return std::nullopt;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha stays 1 when the list has three numbers.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return std::nullopt;
            double d = j[i].get<double>();
            // Written as a negation so that NaN, which fails both comparisons, is refused too.
            if (!(d >= 0 && d <= 1)) return std::nullopt;
            v[i] = static_cast<float>(d);
        }
        return Color{v[0], v[1], v[2], v[3]};
    }
    return std::nullopt;
}

std::string formatColor(const Color& c) {
    // Clamping first keeps each component to two hex digits; 0.5 gives 127.5, which rounds to 128
    // and prints as 80.
    auto b = [](float x) { return static_cast<int>(std::lround(std::clamp(x, 0.f, 1.f) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", b(c.r), b(c.g), b(c.b), b(c.a));
}

json FieldTraits<ObjRef>::write(const ObjRef& v) {
    Object* o = v.get();
    return o ? json(o->path()) : json(nullptr);
}

std::string PrefabRef::name() const {
    // The template wins when both are set, the same order as in FieldTraits<PrefabRef>::write.
    if (templ.asset) return templ.name;
    if (Object* o = object.get()) return o->name();
    return {};
}

Value jsonToValue(const json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    // Ranges are checked before converting: a number that does not fit must never reach the int or float.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
        throw FieldError{"an integer argument must lie within 32 bits"};
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) throw FieldError{"an integer argument must lie within 32 bits"};
        return static_cast<int>(i);
    }
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 3.0e38) throw FieldError{"a number argument is out of range"};
        return static_cast<float>(d);
    }
    if (j.is_string()) return j.get<std::string>();
    throw FieldError{"an argument must be null, a flag, a number or a text"};
}

json valueToJson(const Value& v) {
    return std::visit(
        [](auto&& x) -> json {
            using T = std::decay_t<decltype(x)>;
            // The empty Value becomes null and an object its path; the remaining types convert to
            // json directly.
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, ObjRef>) return FieldTraits<ObjRef>::write(x);
            else return x;
        },
        v);
}

int valueToInt(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) {
        // Checked first: converting a float beyond an int's range is undefined.
        if (!(std::abs(*f) < 2147483648.f)) throw FieldError{"an integer argument must lie within 32 bits"};
        // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int>(*f);
    }
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&v)) {
        // stoi throws on text with no leading number or one beyond an int; both end in the
        // FieldError below.
        try {
            return std::stoi(*s);
        } catch (...) {
        }
    }
    throw FieldError{"expected an integer argument"};
}

float valueToFloat(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    throw FieldError{"expected a number argument"};
}

bool valueToBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    throw FieldError{"expected a true/false argument"};
}

// An empty Value reads as empty text here, while flags and floats are refused.
std::string valueToString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    throw FieldError{"expected a text argument"};
}

ObjRef valueToObject(const Value& v) {
    if (auto* o = std::get_if<ObjRef>(&v)) return *o;
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto* s = std::get_if<std::string>(&v)) {
        // With no current world the lookup counts as not found, so the caller gets the same error.
        World* w = World::current();
        Object* o = w ? w->FindAny(*s) : nullptr;
        if (!o) throw FieldError{"no object named \"" + *s + "\""};
        return ObjRef(o);
    }
    throw FieldError{"expected an object argument"};
}

}  // namespace tb
