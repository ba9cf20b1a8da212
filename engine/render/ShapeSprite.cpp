/*
 * Turns a JSON description of a sprite into an RGBA image, in two halves that meet in SpriteDef.
 * parseSpriteDef walks the JSON with one Reader, which gathers problems instead of stopping at the
 * first, and hands out a definition only when there were none and budgetProblem accepts the cost.
 * SpritePainter then paints that definition as a state machine: each shape becomes a Path, the
 * path a coverage mask, and the mask is blended into a premultiplied float picture. That picture
 * is finally converted to bytes, and Bleed spreads colour into the transparent pixels around the
 * shapes. Large buffers pass from one painter to the next through a thread-local Scratch;
 * rasterize runs all steps at once.
 */
#include "engine/render/ShapeSprite.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#include "engine/render/Path.h"

namespace tb {

namespace {

using nlohmann::json;

constexpr int kMaxSpriteSide = 2048;  // rasterising keeps ~24 bytes per pixel around for a moment
constexpr float kDefaultOutlineWidth = 2.f;

// ---- parsing ---------------------------------------------------------------------------------

std::string escapePointerToken(std::string_view key) {
    // Builds the text in a single pass over the key, so the ~ of an escape just written is not
    // escaped again: "a/b~c" becomes "a~1b~0c". Without this a key holding a slash would read as
    // two levels of the pointer.
    std::string out;
    for (char ch : key) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string child(const std::string& pointer, std::string_view key) {
    return pointer + "/" + escapePointerToken(key);
}
std::string child(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

// Collects problems for one file; every check reports here and carries on, so one pass lists all.
class Reader {
public:
    // Keeps references to both arguments, so the problem list and the file name have to outlive
    // the reader.
    Reader(std::vector<ContentProblem>& problems, const std::string& file)
        : problems_(problems), file_(file) {}

    void problem(const std::string& pointer, std::string message) {
        problems_.push_back(ContentProblem{file_, pointer, std::move(message)});
        ++count_;
    }
    // Counts what this reader reported, not the size of the list: the caller's vector may already
    // hold problems from elsewhere, and those must not make this sprite fail.
    int count() const { return count_; }

    // Catches misspelt optional keys, which would otherwise just leave their defaults in place
    // without a word. Whether a key that is needed is there is checked where it is read.
    void checkKeys(const json& obj, std::initializer_list<std::string_view> allowed,
                   const std::string& pointer) {
        for (const auto& [key, value] : obj.items()) {
            if (key == "comment") continue;  // JSON has no comments, so authors get a key for notes
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                problem(child(pointer, key), "unknown key \"" + key + "\"");
            }
        }
    }

    // Reads obj[key] into out. Missing is fine unless required; the wrong type or a value below
    // minimum is a problem. Returns true when out was set.
    bool number(const json& obj, std::string_view key, const std::string& pointer, float& out, bool required,
                float minimum = -std::numeric_limits<float>::infinity()) {
        const auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) problem(child(pointer, key), "missing number \"" + std::string(key) + "\"");
            return false;
        }
        if (!it->is_number()) {
            problem(child(pointer, key), "expected a number");
            return false;
        }
        // A JSON number can be finite as a double and still too big for a float: 1e300 becomes
        // infinite here, and the next check refuses it.
        const float v = it->get<float>();
        if (!std::isfinite(v)) {
            problem(child(pointer, key), "expected a finite number");
            return false;
        }
        // The minimum itself is allowed, so a minimum of 0 lets 0 through; a caller that needs
        // more than 0 checks that on its own, as parseSpriteDef does for pixelsPerUnit.
        if (v < minimum) {
            problem(child(pointer, key), minimum == 0 ? std::string("must not be negative")
                                                      : "must be at least " + std::to_string(minimum));
            return false;
        }
        // This is the one place out is written. On each failure it keeps what the caller put
        // there, which is how defaults such as the outline width survive a missing key.
        out = v;
        return true;
    }

    std::optional<glm::vec2> point(const json& v, const std::string& pointer) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            problem(pointer, "expected a point [x, y]");
            return std::nullopt;
        }
        return glm::vec2{v[0].get<float>(), v[1].get<float>()};
    }

    bool points(const json& obj, std::string_view key, const std::string& pointer, size_t minCount,
                std::vector<glm::vec2>& out) {
        const auto it = obj.find(key);
        const std::string at = child(pointer, key);
        if (it == obj.end()) {
            problem(at, "missing \"" + std::string(key) + "\"");
            return false;
        }
        if (!it->is_array()) {
            problem(at, "expected an array of points");
            return false;
        }
        // A bad point does not end the loop, so all the bad points of a list are reported in one
        // pass.
        bool ok = true;
        for (size_t i = 0; i < it->size(); ++i) {
            if (auto p = point((*it)[i], child(at, i))) {
                out.push_back(*p);
            } else {
                ok = false;
            }
        }
        // The count is checked only when all points were good: a list with a bad entry is short
        // because of that entry, and a second problem about its length would mislead. The size is
        // that of out, so callers pass in an empty vector.
        if (ok && out.size() < minCount) {
            problem(at, "needs at least " + std::to_string(minCount) + " points");
            ok = false;
        }
        return ok;
    }

    std::optional<Color> color(const json& v, const std::string& pointer) {
        if (v.is_string()) {
            if (auto c = parseColor(v.get<std::string>())) return c;
            problem(pointer, "bad colour \"" + v.get<std::string>() +
                                 "\": expected #rgb, #rgba, #rrggbb, #rrggbbaa or [r, g, b, a] of 0..255");
            return std::nullopt;
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Alpha starts at 255, so a three-number array gives an opaque colour: [255, 128, 0]
            // is the same as [255, 128, 0, 255].
            uint8_t c[4] = {255, 255, 255, 255};
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number_integer() || v[i].get<int>() < 0 || v[i].get<int>() > 255) {
                    problem(child(pointer, i), "expected a whole number 0..255");
                    return std::nullopt;
                }
                c[i] = static_cast<uint8_t>(v[i].get<int>());
            }
            return Color::rgba8(c[0], c[1], c[2], c[3]);
        }
        problem(pointer, "expected a colour: \"#rrggbb\" or [r, g, b, a]");
        return std::nullopt;
    }

    // A colour, or {"from": colour, "to": colour, "start": [x, y], "end": [x, y]}.
    std::optional<Paint> paint(const json& v, const std::string& pointer) {
        // Anything that isn't an object goes to color(), which also words the problem for values
        // that are no paint at all.
        if (!v.is_object()) {
            if (auto c = color(v, pointer)) return Paint::solid(*c);
            return std::nullopt;
        }
        checkKeys(v, {"from", "to", "start", "end"}, pointer);
        Paint p;
        p.gradient = true;
        bool ok = true;
        // Both ends are looked at even when the first one fails, so a gradient lacking both
        // colours gives two problems. ok remembers the failure until the end.
        for (const char* key : {"from", "to"}) {
            const auto it = v.find(key);
            if (it == v.end()) {
                problem(child(pointer, key), std::string("missing gradient colour \"") + key + "\"");
                ok = false;
                continue;
            }
            const auto c = color(*it, child(pointer, key));
            if (!c) {
                ok = false;
                continue;
            }
            (std::string_view(key) == "from" ? p.from : p.to) = *c;
        }
        // With neither point given, start and end stay empty and composite() picks the axis from
        // the shape's bounds. One point alone can't define an axis, and the problem is put on the
        // one that is missing.
        const bool hasStart = v.contains("start"), hasEnd = v.contains("end");
        if (hasStart != hasEnd) {
            problem(child(pointer, hasStart ? "end" : "start"),
                    "a gradient needs both start and end, or neither");
            ok = false;
        } else if (hasStart) {
            p.start = point(v["start"], child(pointer, "start"));
            p.end = point(v["end"], child(pointer, "end"));
            ok = ok && p.start && p.end;
        }
        if (!ok) return std::nullopt;
        return p;
    }

    // Sets out to the value whose name matches the string at key. A missing key is fine and leaves
    // out at its default; the names are joined along the way for the message when nothing matches,
    // which is also where a value that is no string ends up.
    template <typename E>
    void choice(const json& obj, std::string_view key, const std::string& pointer,
                std::initializer_list<std::pair<std::string_view, E>> options, E& out) {
        const auto it = obj.find(key);
        if (it == obj.end()) return;
        std::string names;
        for (const auto& [name, value] : options) {
            if (it->is_string() && it->get<std::string>() == name) {
                out = value;
                return;
            }
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        problem(child(pointer, key), "expected one of: " + names);
    }

private:
    std::vector<ContentProblem>& problems_;
    const std::string& file_;
    int count_ = 0;
};

void readFillAndOutline(const json& obj, const std::string& pointer, ShapeDef& shape, Reader& r) {
    // A paint that fails to parse leaves the field empty, which would look like a shape without
    // that paint; the problem it reported keeps such a shape from being painted, since
    // parseSpriteDef then returns nothing.
    if (const auto it = obj.find("fill"); it != obj.end()) shape.fill = r.paint(*it, child(pointer, "fill"));
    if (const auto it = obj.find("outline"); it != obj.end()) {
        shape.outline = r.paint(*it, child(pointer, "outline"));
    }
    // Set before reading, because number() leaves the field alone when the key is missing: an
    // outline without a width is 2 pixels wide.
    shape.outlineWidth = kDefaultOutlineWidth;
    const bool hasWidth = r.number(obj, "outlineWidth", pointer, shape.outlineWidth, false, 0);
    if (hasWidth && !obj.contains("outline")) {
        r.problem(child(pointer, "outlineWidth"), "has no outline to give a width to");
    }
    // Asks for the keys and not for the parsed paints, so a fill with a bad colour is not also
    // reported as drawing nothing.
    if (!obj.contains("fill") && !obj.contains("outline")) {
        r.problem(pointer, "draws nothing: give it a fill or an outline");
    }
}

// Reads one shape. The type comes first because it decides which keys are allowed and which are
// required. A shape whose fields had problems is still returned, half filled; the reader's count
// is what stops it in parseSpriteDef. Nothing is returned when there is no usable type to go by.
std::optional<ShapeDef> readShape(const json& obj, const std::string& pointer, Reader& r) {
    if (!obj.is_object()) {
        r.problem(pointer, "expected a shape object");
        return std::nullopt;
    }
    const auto typeIt = obj.find("type");
    if (typeIt == obj.end() || !typeIt->is_string()) {
        r.problem(child(pointer, "type"), typeIt == obj.end() ? "missing \"type\"" : "expected a string");
        return std::nullopt;
    }
    const std::string type = typeIt->get<std::string>();
    ShapeDef s;
    if (type == "rect") {
        s.type = ShapeType::Rect;
        r.checkKeys(obj,
                    {"type", "x", "y", "w", "h", "radius", "rotation", "fill", "outline", "outlineWidth"},
                    pointer);
        r.number(obj, "x", pointer, s.x, true);
        r.number(obj, "y", pointer, s.y, true);
        r.number(obj, "w", pointer, s.w, true, 0);
        r.number(obj, "h", pointer, s.h, true, 0);
        r.number(obj, "radius", pointer, s.radius, false, 0);
        r.number(obj, "rotation", pointer, s.rotation, false);
        readFillAndOutline(obj, pointer, s, r);
    } else if (type == "circle") {
        s.type = ShapeType::Circle;
        r.checkKeys(obj, {"type", "cx", "cy", "r", "fill", "outline", "outlineWidth"}, pointer);
        r.number(obj, "cx", pointer, s.cx, true);
        r.number(obj, "cy", pointer, s.cy, true);
        r.number(obj, "r", pointer, s.radius, true, 0);
        readFillAndOutline(obj, pointer, s, r);
    } else if (type == "ellipse") {
        s.type = ShapeType::Ellipse;
        r.checkKeys(obj, {"type", "cx", "cy", "rx", "ry", "rotation", "fill", "outline", "outlineWidth"},
                    pointer);
        r.number(obj, "cx", pointer, s.cx, true);
        r.number(obj, "cy", pointer, s.cy, true);
        r.number(obj, "rx", pointer, s.rx, true, 0);
        r.number(obj, "ry", pointer, s.ry, true, 0);
        r.number(obj, "rotation", pointer, s.rotation, false);
        readFillAndOutline(obj, pointer, s, r);
    } else if (type == "ring") {
        s.type = ShapeType::Ring;
        r.checkKeys(obj, {"type", "cx", "cy", "r", "width", "fill", "outline", "outlineWidth"}, pointer);
        r.number(obj, "cx", pointer, s.cx, true);
        r.number(obj, "cy", pointer, s.cy, true);
        const bool hasRadius = r.number(obj, "r", pointer, s.radius, true, 0);
        // The width is read first, so it is checked even when the radius was bad; the two are
        // compared only when both are good. A width equal to the radius passes, and geometryOf
        // then leaves out the inner edge: the ring is a full disc.
        if (r.number(obj, "width", pointer, s.thickness, true, 0) && hasRadius && s.thickness > s.radius) {
            r.problem(child(pointer, "width"), "is wider than the radius: use a circle");
        }
        readFillAndOutline(obj, pointer, s, r);
    } else if (type == "polygon") {
        s.type = ShapeType::Polygon;
        r.checkKeys(obj, {"type", "points", "fillRule", "rotation", "fill", "outline", "outlineWidth"},
                    pointer);
        r.points(obj, "points", pointer, 3, s.points);
        r.choice<FillRule>(obj, "fillRule", pointer,
                           {{"nonzero", FillRule::NonZero}, {"evenodd", FillRule::EvenOdd}}, s.fillRule);
        r.number(obj, "rotation", pointer, s.rotation, false);
        readFillAndOutline(obj, pointer, s, r);
    } else if (type == "line") {
        s.type = ShapeType::Line;
        r.checkKeys(obj, {"type", "points", "width", "color", "join", "cap"}, pointer);
        r.points(obj, "points", pointer, 2, s.points);
        r.number(obj, "width", pointer, s.lineWidth, true, 0);
        if (const auto it = obj.find("color"); it != obj.end()) {
            // The colour of a line is stored as its fill, since geometryOf makes the stroke itself
            // the filled area. That way a line goes through the same painting steps as the other
            // shapes.
            if (auto c = r.color(*it, child(pointer, "color"))) s.fill = Paint::solid(*c);
        } else {
            r.problem(child(pointer, "color"), "missing \"color\"");
        }
        r.choice<LineJoin>(
            obj, "join", pointer,
            {{"miter", LineJoin::Miter}, {"round", LineJoin::Round}, {"bevel", LineJoin::Bevel}}, s.join);
        r.choice<LineCap>(obj, "cap", pointer,
                          {{"butt", LineCap::Butt}, {"round", LineCap::Round}, {"square", LineCap::Square}},
                          s.cap);
    } else {
        r.problem(child(pointer, "type"), "unknown shape type \"" + type +
                                              "\" (expected rect, circle, ellipse, ring, polygon or line)");
        return std::nullopt;
    }
    return s;
}

// ---- rasterising -----------------------------------------------------------------------------

struct Premultiplied {
    // The colour channels are already multiplied by a, so painting over is one multiply and add
    // per channel. White at half coverage over nothing is 0.5 in all four fields; the Colours
    // phase divides by a to get 1, 1, 1 back.
    float r = 0, g = 0, b = 0, a = 0;
};

struct Bounds {
    // Starts inside out, so the first point added becomes both corners. With no points at all min
    // stays above max, so the result means something only for a path that has points.
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    void add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

Bounds boundsOf(const Path& path) {
    Bounds b;
    for (const auto& c : path.contours())
        for (glm::vec2 p : c) b.add(p);
    return b;
}

Color lerp(Color a, Color b, float t) {
    // Does not clamp t, the caller does. Alpha is mixed like the other channels, so a gradient can
    // fade out: from alpha 1 to alpha 0, t = 0.25 gives 0.75.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints mask * paint over the picture, source-over.
void composite(std::vector<Premultiplied>& picture, const CoverageMask& mask, const Paint& paint,
               const Bounds& shapeBounds) {
    // Without points of its own a gradient runs straight down, from the top of the shape's bounds
    // to their bottom. The bounds are those of the finished path, after any rotation, so rotating
    // a shape does not turn its gradient.
    glm::vec2 start{0, shapeBounds.min.y}, end{0, shapeBounds.max.y};
    if (paint.start && paint.end) {
        start = *paint.start;
        end = *paint.end;
    }
    const glm::vec2 axis = end - start;
    const float axisLength2 = glm::dot(axis, axis);
    const CoverageMask::Box& box = mask.box();   // nothing outside it
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const float coverage = mask.at(x, y);
            if (coverage <= 0) continue;
            Color c = paint.from;
            // When start and end are the same point the axis has no length and the division below
            // would be by zero; the whole shape then takes the from colour.
            if (paint.gradient && axisLength2 > 0) {
                // Projects the pixel's centre onto the axis: 0 at start, 1 at end. For bounds from
                // y = 10 to y = 30, a pixel in row 14 has its centre at 14.5, so t = 4.5 * 20 /
                // 400 = 0.225. Pixels beyond either end take that end's colour through the clamp.
                const float t = glm::dot(glm::vec2{x + 0.5f, y + 0.5f} - start, axis) / axisLength2;
                c = lerp(paint.from, paint.to, std::clamp(t, 0.f, 1.f));
            }
            // Coverage scales the alpha, which is what smooths the edges: an opaque colour on a
            // pixel covered by a quarter weighs 0.25 and leaves 0.75 of what was below.
            const float a = c.a * coverage;
            Premultiplied& d = picture[static_cast<size_t>(y) * mask.width() + x];
            d.r = c.r * a + d.r * (1 - a);
            d.g = c.g * a + d.g * (1 - a);
            d.b = c.b * a + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
    }
}

// The filled area of a shape and the contours its outline follows.
struct ShapeGeometry {
    Path fill;
    FillRule rule = FillRule::NonZero;
    std::vector<Path::Contour> edges;
};

// Builds the contours in the sprite's pixel coordinates. They go into edges first, and the end of
// the function copies all of them into fill, so fill and outline follow the same points. The
// outline is drawn from edges later, once the fill has been painted.
ShapeGeometry geometryOf(const ShapeDef& s) {
    ShapeGeometry g;
    switch (s.type) {
        case ShapeType::Rect: {
            Path::Contour c = Path::roundedRect(s.x, s.y, s.w, s.h, s.radius);
            Path::rotate(c, {s.x + s.w * 0.5f, s.y + s.h * 0.5f}, s.rotation);
            g.edges.push_back(std::move(c));
            break;
        }
        case ShapeType::Circle:
            g.edges.push_back(Path::ellipse({s.cx, s.cy}, s.radius, s.radius));
            break;
        case ShapeType::Ellipse: {
            Path::Contour c = Path::ellipse({s.cx, s.cy}, s.rx, s.ry);
            Path::rotate(c, {s.cx, s.cy}, s.rotation);
            g.edges.push_back(std::move(c));
            break;
        }
        case ShapeType::Ring:
            g.edges.push_back(Path::ellipse({s.cx, s.cy}, s.radius, s.radius));
            // The second contour is the hole. Even-odd counts a point inside both contours as
            // outside, whichever way they wind. Both are edges, so an outline runs along each:
            // with radius 10, thickness 6 and an outline of 2, it covers radii 8 to 10 and 4 to 6.
            if (s.radius - s.thickness > 0) {
                g.edges.push_back(
                    Path::ellipse({s.cx, s.cy}, s.radius - s.thickness, s.radius - s.thickness));
            }
            g.rule = FillRule::EvenOdd;
            break;
        case ShapeType::Polygon: {
            Path::Contour c = s.points;
            Bounds b;
            for (glm::vec2 p : c) b.add(p);
            // Turns about the centre of the unrotated points' bounding box, not the average of the
            // points, so adding points within the box does not move the pivot.
            Path::rotate(c, (b.min + b.max) * 0.5f, s.rotation);
            g.edges.push_back(std::move(c));
            g.rule = s.fillRule;
            break;
        }
        case ShapeType::Line:
            g.fill.addStroke(s.points, false, s.lineWidth, s.join, s.cap);
            return g;  // a line is all stroke: it has no outline of its own
    }
    for (const auto& c : g.edges) g.fill.addContour(c);
    return g;
}

// std::lround(clamp(v) * 255) without the library call: for x >= 0, x + 0.5 is exact in double, so
// truncating it rounds halves away from zero as lround does (the same byte for every float, NaN
// included: checked over all 2^32).
uint8_t toByte(float v) {
    // 0.5 gives 127.5 and so 128. A NaN passes through the clamp unchanged, fails the comparison
    // below and becomes 0.
    const float x = std::clamp(v, 0.f, 1.f) * 255.f;
    return x > 0.f ? static_cast<uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5)) : 0;
}

// Gives fully transparent pixels the colour of their visible neighbours. Linear filtering blends a
// texel's colour in even where its alpha is zero, so black there would draw a dark halo around every
// scaled sprite. One pass reaches one pixel further: prepare() takes the picture as it stands, then
// scan() colours rows from it, in any bands.
struct Bleed {
    std::vector<uint8_t> source;
    // shown: the pixel is not blank (all four bytes 0); nearShown: it or a pixel beside it in its row
    // is shown. A blank pixel with no nearShown above, on or below it has no neighbour to take from.
    std::vector<uint8_t> shown, nearShown;

    void prepare(const Image& image) {
        const int w = image.width, h = image.height;
        // A copy, because scan() writes into the image while reading its neighbours: without it a
        // pixel coloured a moment ago would feed the next one, and the result would depend on the
        // order and size of the bands.
        source.assign(image.rgba.begin(), image.rgba.end());
        shown.resize(static_cast<size_t>(w) * h);
        nearShown.resize(shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            uint32_t p;
            // Reads the four bytes as one number. Only zero or not zero matters, so the byte order
            // of the machine makes no difference.
            std::memcpy(&p, source.data() + i * 4, 4);
            shown[i] = p != 0;
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = shown.data() + static_cast<size_t>(y) * w;
            uint8_t* n = nearShown.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) n[x] = s[x] | (x > 0 ? s[x - 1] : 0) | (x + 1 < w ? s[x + 1] : 0);
        }
    }

    void scan(Image& image, int y0, int y1) const {
        const int w = image.width, h = image.height;
        auto at = [&](int x, int y) { return source.data() + (static_cast<size_t>(y) * w + x) * 4; };
        for (int y = y0; y < y1; ++y) {
            const size_t row = static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                if (shown[row + x]) continue;
                // Skips blank pixels far from any shape with three lookups instead of nine; in a
                // mostly empty sprite that is the usual case. The rows above and below are read
                // from the prepared arrays, so they may belong to other bands.
                if (!(nearShown[row + x] | (y > 0 ? nearShown[row - w + x] : 0) |
                      (y + 1 < h ? nearShown[row + w + x] : 0)))
                    continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const uint8_t* n = at(nx, ny);
                        // The test is on all four bytes and not on alpha alone: pixels coloured by
                        // an earlier pass have alpha 0 but do have a colour, and counting them is
                        // what lets the next pass reach further out.
                        if (n[3] == 0 && (n[0] | n[1] | n[2]) == 0) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += n[k];
                        ++count;
                    }
                }
                if (count == 0) continue;
                uint8_t* out = image.pixel(x, y);
                // Writes the colour and leaves alpha at 0, so the pixel stays invisible. It is the
                // plain average of the neighbours that count: two with red 200 and 100 give 150.
                for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(sum[k] / count);
            }
        }
    }
};

// The budgets of one sprite (kMaxSpritePixelWork, kMaxSpritePoints): "" when painting it stays within them.
// Points are estimated the way Path flattens curves, before any is built: a curve of a huge radius must not
// cost its memory just to be refused.
std::string budgetProblem(const SpriteDef& def) {
    const float tol = Path::kFineTolerance;
    // 64 bits, since points and passes add up over all shapes, and the product with width and
    // height is worked out from the left in the type of passes.
    int64_t passes = 0, points = 0;
    for (const ShapeDef& s : def.shapes) {
        int64_t edge = 0;
        switch (s.type) {
        case ShapeType::Rect:
            // A rounded corner is taken as a quarter of a circle's segments, at least 2, plus one
            // for its closing point; the smallest radius so costs 4 * (2 + 1) = 12 points. Sharp
            // corners are one point each.
            edge = s.radius > 0 ? 4 * (std::max(2, Path::segmentsForRadius(s.radius, tol) / 4) + 1) : 4;
            break;
        case ShapeType::Circle: edge = Path::segmentsForRadius(s.radius, tol); break;
        case ShapeType::Ellipse: edge = Path::segmentsForRadius(std::max(s.rx, s.ry), tol); break;
        case ShapeType::Ring:
            edge =
                Path::segmentsForRadius(s.radius, tol) + Path::segmentsForRadius(s.radius - s.thickness, tol);
            break;
        case ShapeType::Polygon: edge = static_cast<int64_t>(s.points.size()); break;
        case ShapeType::Line:
            // Every point gets a piece of stroke and a join, a round one as many points as a small circle.
            edge = static_cast<int64_t>(s.points.size()) *
                   (4 + Path::segmentsForRadius(s.lineWidth * 0.5f, tol));
            break;
        }
        const bool outlined = s.outline && s.outlineWidth > 0;
        points += outlined ? edge * 5 : edge;  // an outline is a band of quads and joins along every edge
        // One pass for the fill's mask, one more for the outline's. A shape with an outline and no
        // fill still counts as two, because its fill mask is made anyway to clip the outline.
        passes += outlined ? 2 : 1;
    }
    // Three outlined shapes on 1024 x 1024 make 6 passes, which the message shows as 6M: the shift
    // by 20 counts in units of 1048576.
    const int64_t work = passes * def.width * def.height;
    if (work > kMaxSpritePixelWork)
        return "painting it costs " + std::to_string(work >> 20) + "M pixel passes (" +
               std::to_string(passes) + " over " + std::to_string(def.width) + " x " +
               std::to_string(def.height) + "); a sprite may cost " +
               std::to_string(kMaxSpritePixelWork >> 20) + "M: use fewer shapes or a smaller size";
    if (points > kMaxSpritePoints)
        return "its outlines have about " + std::to_string(points) + " points; a sprite may have " +
               std::to_string(kMaxSpritePoints) + ": use fewer or smaller shapes, or fewer points";
    return {};
}

}  // namespace

std::optional<Color> parseColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    const std::string_view hex = text.substr(1);
    auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    // All characters are checked before any is used, so the conversions below can't meet a digit
    // of -1.
    for (char ch : hex) {
        if (digit(ch) < 0) return std::nullopt;
    }
    uint8_t c[4] = {0, 0, 0, 255};
    if (hex.size() == 3 || hex.size() == 4) {
        // Short forms double each digit, and d * 16 + d is d * 17: f gives 255 and 8 gives 136,
        // the same as ff and 88. So #8f3 is 136, 255, 51, with the alpha left at 255.
        for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<uint8_t>(digit(hex[i]) * 17);
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            c[i] = static_cast<uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
        }
    } else {
        return std::nullopt;
    }
    return Color::rgba8(c[0], c[1], c[2], c[3]);
}

// Reads the whole object and appends what is wrong to problems, without clearing what is in there.
// The result is either a complete definition or nothing, never a partly read one.
std::optional<SpriteDef> parseSpriteDef(const nlohmann::json& json, std::vector<ContentProblem>& problems,
                                        const std::string& file) {
    Reader r(problems, file);
    if (!json.is_object()) {
        r.problem("", "expected a sprite object");
        return std::nullopt;
    }
    r.checkKeys(json, {"size", "pixelsPerUnit", "pivot", "shapes"}, "");
    SpriteDef def;

    const auto size = json.find("size");
    if (size == json.end()) {
        r.problem("/size", "missing \"size\": [width, height]");
    } else if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
               !(*size)[1].is_number_integer()) {
        r.problem("/size", "expected [width, height] in whole pixels");
    } else {
        def.width = (*size)[0].get<int>();
        def.height = (*size)[1].get<int>();
        if (def.width < 1 || def.height < 1 || def.width > kMaxSpriteSide || def.height > kMaxSpriteSide) {
            r.problem("/size", "each side must be 1.." + std::to_string(kMaxSpriteSide) + " pixels");
        }
    }

    // number() accepts 0 as not negative, so 0 has to be refused here. The second test runs only
    // when a value was read, so a missing key is reported once.
    if (r.number(json, "pixelsPerUnit", "", def.pixelsPerUnit, true, 0) && def.pixelsPerUnit == 0) {
        r.problem("/pixelsPerUnit", "must be more than 0");
    }

    if (const auto pivot = json.find("pivot"); pivot != json.end()) {
        if (auto p = r.point(*pivot, "/pivot")) {
            def.pivotX = p->x;
            def.pivotY = p->y;
        }
    }

    const auto shapes = json.find("shapes");
    if (shapes == json.end()) {
        r.problem("/shapes", "missing \"shapes\"");
    } else if (!shapes->is_array()) {
        r.problem("/shapes", "expected an array of shapes");
    } else {
        // A shape that can't be read is left out and the loop goes on, so the later ones are
        // checked too. An empty array is accepted and paints a fully transparent image.
        for (size_t i = 0; i < shapes->size(); ++i) {
            if (auto s = readShape((*shapes)[i], child("/shapes", i), r)) def.shapes.push_back(std::move(*s));
        }
    }

    // The budget comes last because it multiplies by the size, which is known to be within 1..2048
    // only when nothing was reported.
    if (r.count() > 0) return std::nullopt;
    if (std::string why = budgetProblem(def); !why.empty()) {
        r.problem("/shapes", why);
        return std::nullopt;
    }
    return def;
}

// The memory of the last painting's picture, masks and bleed, used again by the next (its pages
// are touched already: fresh memory costs more than painting a large sprite). Kept up to this
// many pixels.
constexpr size_t kScratchKeptPixels = size_t{1} << 20;
struct Scratch {
    std::vector<Premultiplied> picture;
    std::vector<float> fillMask, outlineMask;
    Bleed bleed;
};
// One per thread, so painters on different threads share nothing and no lock is needed. Of two
// painters alive on one thread the second finds the buffers already moved out and allocates its
// own.
thread_local Scratch scratch;

// A step does at most about this many pixels' work (~1 ms at the largest sprites).
constexpr int kStepPixels = 128 * 1024;

// The painting of one sprite as SpritePainter takes it, a step at a time.
struct SpritePainter::State {
    // Start, Clear and Masks run once in front. Fill to OutlineComposite then repeat for each
    // shape, in the order listed, so later shapes cover earlier ones. Colours follows, and
    // BleedPrepare with BleedScan repeat for each bleed pass. Clear, Colours and BleedScan take as
    // many steps as they have bands.
    enum class Phase { Start, Clear, Masks, Fill, FillComposite, Outline, OutlineComposite, Colours, BleedPrepare, BleedScan, Done };
    // A copy, so the caller's definition may change or go away between steps.
    SpriteDef def;
    Image image;
    std::vector<Premultiplied> picture;
    CoverageMask fillMask{0, 0}, outlineMask{0, 0};
    Bleed bleed;
    Phase phase = Phase::Start;
    size_t shape = 0;
    // Geometry, bounds and fillMask belong to the current shape and carry over between steps:
    // Outline still needs the edges and the fill's mask that Fill made.
    ShapeGeometry geometry;
    Bounds bounds;
    int row = 0;          // the next row of a phase done in bands
    int bleedPass = 0;
    bool scratchTaken = false;

    explicit State(const SpriteDef& d) : def(d) {}
    ~State() {
        // Memory goes back only if this painter took it, so one destroyed before its first step
        // doesn't replace good buffers with empty ones. Above 1048576 pixels, such as 1024 x 1024,
        // the buffers are freed instead, so that one large sprite doesn't hold on to its memory.
        if (!scratchTaken || picture.capacity() > kScratchKeptPixels) return;
        scratch.picture = std::move(picture);
        scratch.fillMask = fillMask.release();
        scratch.outlineMask = outlineMask.release();
        scratch.bleed = std::move(bleed);
    }
    // At 2048 pixels wide a band is 131072 / 2048 = 64 rows, so a sprite of 2048 rows takes 32
    // steps. It is at least one row, or a phase would never get to its end.
    int bandRows() const { return std::max(1, kStepPixels / std::max(def.width, 1)); }
    // Goes to Fill even after the last shape; Fill is where the end of the list is noticed.
    void nextShape() {
        ++shape;
        phase = Phase::Fill;
    }
};

// The state is held by pointer, so moving a painter moves just that pointer. The one moved from
// has no state left, and done(), step() and take() must not be called on it.
SpritePainter::SpritePainter(const SpriteDef& def) : state_(std::make_unique<State>(def)) {}
SpritePainter::~SpritePainter() = default;
SpritePainter::SpritePainter(SpritePainter&&) noexcept = default;
SpritePainter& SpritePainter::operator=(SpritePainter&&) noexcept = default;

bool SpritePainter::done() const { return state_->phase == State::Phase::Done; }

// Does one bounded piece of work and stores in the state where to go on. A shape's mask is filled
// in a single step, so a step's length varies with the shape.
void SpritePainter::step() {
    using Phase = State::Phase;
    State& s = *state_;
    const SpriteDef& def = s.def;
    switch (s.phase) {
        case Phase::Start: {
            s.image = Image(def.width, def.height);
            if (s.image.empty()) {
                s.phase = Phase::Done;
                return;
            }
            // The picture is cleared in bands (Clear): new memory is slow to touch the first time.
            const size_t pixels = static_cast<size_t>(def.width) * def.height;
            s.picture = std::move(scratch.picture);
            s.picture.clear();   // its memory, not what it held
            // Reserves the full size now, so the resizes of Clear grow in place and never copy the
            // rows already cleared.
            s.picture.reserve(pixels);
            s.bleed = std::move(scratch.bleed);
            s.scratchTaken = true;
            s.row = 0;
            s.phase = Phase::Clear;
            return;
        }
        case Phase::Clear: {
            const int y1 = std::min(def.height, s.row + s.bandRows());
            // The vector was emptied in Start, so growing it sets each new pixel to zero, even in
            // memory that held another sprite.
            s.picture.resize(static_cast<size_t>(y1) * def.width, Premultiplied{});
            s.row = y1;
            if (s.row == def.height) s.phase = Phase::Masks;
            return;
        }
        case Phase::Masks:
            s.fillMask = CoverageMask(def.width, def.height, std::move(scratch.fillMask));
            s.outlineMask = CoverageMask(def.width, def.height, std::move(scratch.outlineMask));
            s.phase = Phase::Fill;
            return;
        case Phase::Fill: {
            if (s.shape == def.shapes.size()) {
                s.phase = Phase::Colours;
                s.row = 0;
                return;
            }
            const ShapeDef& shape = def.shapes[s.shape];
            s.geometry = geometryOf(shape);
            // Nothing to fill means nothing to clip an outline to either, so the whole shape is
            // passed over.
            if (s.geometry.fill.empty()) {
                s.nextShape();
                return;
            }
            s.bounds = boundsOf(s.geometry.fill);
            // Made even for a shape without a fill paint, because the outline is cut to this mask.
            s.fillMask.fill(s.geometry.fill, s.geometry.rule);
            s.phase = Phase::FillComposite;
            return;
        }
        case Phase::FillComposite: {
            const ShapeDef& shape = def.shapes[s.shape];
            if (shape.fill) composite(s.picture, s.fillMask, *shape.fill, s.bounds);
            // An outline of width 0 would add nothing; skipping it here also matches
            // budgetProblem, which counts a single pass for such a shape.
            if (shape.outline && shape.outlineWidth > 0) s.phase = Phase::Outline;
            else s.nextShape();
            return;
        }
        case Phase::Outline: {
            // A stroke twice as wide, centred on the edge and clipped by the fill, is exactly the
            // band just inside the edge: outlines stay crisp and never spill outside the shape.
            const ShapeDef& shape = def.shapes[s.shape];
            Path stroke;
            for (const auto& c : s.geometry.edges)
                stroke.addStroke(c, true, shape.outlineWidth * 2, LineJoin::Miter, LineCap::Butt);
            // For an outline of 2 the stroke is 4 wide, 2 on each side of the edge; multiplying by
            // the fill's mask then removes the outer 2. It also carries over the fill's smoothed
            // edge, so the outline ends just where the fill does.
            s.outlineMask.fill(stroke, FillRule::NonZero);
            s.outlineMask.multiply(s.fillMask);
            s.phase = Phase::OutlineComposite;
            return;
        }
        case Phase::OutlineComposite:
            // Uses the bounds of the fill, so a gradient outline runs over the same span as a
            // gradient fill.
            composite(s.picture, s.outlineMask, *def.shapes[s.shape].outline, s.bounds);
            s.nextShape();
            return;
        case Phase::Colours: {
            const int y1 = std::min(def.height, s.row + s.bandRows());
            const size_t begin = static_cast<size_t>(s.row) * def.width, end = static_cast<size_t>(y1) * def.width;
            const Premultiplied* picture = s.picture.data();
            uint8_t* pixels = s.image.rgba.data();
            for (size_t i = begin; i < end; ++i) {
                const Premultiplied p = picture[i];
                uint8_t* out = pixels + i * 4;
                // Avoids dividing by zero and writes four zero bytes, which is what Bleed takes as
                // a blank pixel.
                if (p.a <= 0) {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                // Undoes the premultiplication, as the image holds plain colours. A very faint
                // pixel keeps its colour even when its alpha rounds to 0 (0.001 * 255 is 0.255),
                // so Bleed can count it as a neighbour.
                out[0] = toByte(p.r / p.a);
                out[1] = toByte(p.g / p.a);
                out[2] = toByte(p.b / p.a);
                out[3] = toByte(p.a);
            }
            s.row = y1;
            if (s.row == def.height) s.phase = Phase::BleedPrepare;
            return;
        }
        case Phase::BleedPrepare:
            // Taken afresh before each pass, so that a pass starts from the pixels the one before
            // it coloured; the scan needs all rows prepared before its first band.
            s.bleed.prepare(s.image);
            s.row = 0;
            s.phase = Phase::BleedScan;
            return;
        case Phase::BleedScan: {
            const int y1 = std::min(def.height, s.row + s.bandRows());
            s.bleed.scan(s.image, s.row, y1);
            s.row = y1;
            if (s.row < def.height) return;
            ++s.bleedPass;
            // The count is compared after a pass has run, so kBleedPasses has to be at least 1.
            s.phase = s.bleedPass == kBleedPasses ? Phase::Done : Phase::BleedPrepare;
            return;
        }
        case Phase::Done: return;
    }
}

// Runs whatever steps are left, then moves the image out. The painter stays done afterwards, so a
// second call would not paint again; take the image once.
Image SpritePainter::take() {
    while (!done()) step();
    return std::move(state_->image);
}

// The temporary painter is destroyed when the call ends, which hands its buffers to the next
// sprite painted on this thread.
Image rasterize(const SpriteDef& def) { return SpritePainter(def).take(); }

}  // namespace tb
