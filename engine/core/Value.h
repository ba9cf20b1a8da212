#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace tb {

// The one argument of a message or a declared operation: none, a flag, a number, a text or an object.
using Value = std::variant<std::monostate, bool, int, float, std::string, ObjRef>;

inline bool isNone(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace tb
