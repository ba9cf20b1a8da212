#pragma once

namespace tb {

// How a stroked line turns a corner. A mitre whose tip would reach further than four half-widths
// from the corner is cut back, so a hairpin turn does not shoot a spike across the screen.
enum class LineJoin { Miter, Round, Bevel };
// How an open line ends: flush with its last point, with a half circle, or with a half square.
enum class LineCap { Butt, Round, Square };

inline constexpr float kMiterLimit = 4.f;

}  // namespace tb
