#include "engine/render/RenderSystem.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextMesh.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer2D.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace tb {

void DrawContext::quad(uint32_t texture, const glm::vec3 c[4], Color color, bool flipX, bool flipY) const {
    float u0 = flipX ? 1.f : 0.f, u1 = 1 - u0;
    float vTop = flipY ? 1.f : 0.f, vBot = 1 - vTop;
    Vertex v[4];
    glm::vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = toScreen(c[i]);
    v[0] = {p[0].x, p[0].y, color, u0, vBot};
    v[1] = {p[1].x, p[1].y, color, u1, vBot};
    v[2] = {p[2].x, p[2].y, color, u1, vTop};
    v[3] = {p[3].x, p[3].y, color, u0, vTop};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(texture, v, 4, idx, 6);
}

void DrawContext::screenQuad(uint32_t texture, glm::vec2 tl, glm::vec2 sz, Color color) const {
    Vertex v[4] = {{tl.x, tl.y, color, 0, 0},
                   {tl.x + sz.x, tl.y, color, 1, 0},
                   {tl.x + sz.x, tl.y + sz.y, color, 1, 1},
                   {tl.x, tl.y + sz.y, color, 0, 1}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(texture, v, 4, idx, 6);
}

void DrawContext::screenCircle(glm::vec2 c, float r, Color color) const {
    if (r <= 0.2f) return;
    constexpr int kMaxSegments = 48;
    int n = std::clamp(static_cast<int>(r * 0.8f), 10, kMaxSegments);
    // On the stack: particles draw many small circles every frame.
    Vertex v[kMaxSegments + 2];
    int idx[3 * kMaxSegments];
    int nv = 0, ni = 0;
    v[nv++] = {c.x, c.y, color, 0.5f, 0.5f};
    for (int i = 0; i <= n; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(n) * 6.2831853f;
        v[nv++] = {c.x + std::cos(a) * r, c.y + std::sin(a) * r, color, 0.5f, 0.5f};
        if (i > 0) {
            idx[ni++] = 0;
            idx[ni++] = i;
            idx[ni++] = i + 1;
        }
    }
    device.drawTriangles(0, v, nv, idx, ni);
}

void DrawContext::worldLine(const std::vector<glm::vec3>& pts, float w0, float w1, Color a, Color b, bool loop) const {
    size_t n = pts.size();
    if (n < 2) return;
    size_t segs = loop ? n : n - 1;
    auto lerpC = [](Color x, Color y, float t) {
        return Color{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    };
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(4 * segs);
    idx.reserve(6 * segs);
    for (size_t i = 0; i < segs; ++i) {
        float t0 = static_cast<float>(i) / static_cast<float>(segs), t1 = static_cast<float>(i + 1) / static_cast<float>(segs);
        glm::vec2 p = toScreen(pts[i]), q = toScreen(pts[(i + 1) % n]);
        glm::vec2 d = q - p;
        float len = glm::length(d);
        if (len < 1e-4f) continue;
        glm::vec2 nrm = glm::vec2(-d.y, d.x) / len;
        float hw0 = std::max(0.5f, (w0 + (w1 - w0) * t0) * pixelsPerUnit * 0.5f);
        float hw1 = std::max(0.5f, (w0 + (w1 - w0) * t1) * pixelsPerUnit * 0.5f);
        Color c0 = lerpC(a, b, t0), c1 = lerpC(a, b, t1);
        int base = static_cast<int>(v.size());
        v.push_back({p.x + nrm.x * hw0, p.y + nrm.y * hw0, c0, 0, 0});
        v.push_back({p.x - nrm.x * hw0, p.y - nrm.y * hw0, c0, 0, 0});
        v.push_back({q.x - nrm.x * hw1, q.y - nrm.y * hw1, c1, 0, 0});
        v.push_back({q.x + nrm.x * hw1, q.y + nrm.y * hw1, c1, 0, 0});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    if (!v.empty()) device.drawTriangles(0, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    // Round joints so thick ropes bend without gaps.
    float hw = std::max(w0, w1) * pixelsPerUnit * 0.5f;
    if (hw > 2)
        for (size_t i = 1; i + (loop ? 0 : 1) < n; ++i)
            screenCircle(toScreen(pts[i]), hw, lerpC(a, b, static_cast<float>(i) / static_cast<float>(segs)));
}

RenderSystem::RenderSystem(RenderDevice& device, SpriteLibrary& sprites, TextCache& text)
    : device_(device), sprites_(sprites), text_(text) {}

glm::vec2 RenderSystem::screenSize() const { return {static_cast<float>(device_.width()), static_cast<float>(device_.height())}; }

namespace {
// At most this share of the screen's height goes to the insets together: a setting written for a
// tall strip must still leave a game to play.
constexpr float kMostInsetShare = 0.4f;
}  // namespace

glm::vec2 RenderSystem::viewMin() const {
    glm::vec2 s = screenSize();
    float perRef = s.y / kReferenceHeight;
    float top = std::max(0.f, insets_.top) * perRef, bottom = std::max(0.f, insets_.bottom) * perRef;
    float most = s.y * kMostInsetShare;
    if (top + bottom > most) top *= most / (top + bottom);
    return {0, top};
}

glm::vec2 RenderSystem::viewSize() const {
    glm::vec2 s = screenSize();
    float perRef = s.y / kReferenceHeight;
    float insets = (std::max(0.f, insets_.top) + std::max(0.f, insets_.bottom)) * perRef;
    return {s.x, s.y - std::min(insets, s.y * kMostInsetShare)};
}

float RenderSystem::uiScale() const { return std::max(0.1f, viewSize().y / kReferenceHeight); }

float RenderSystem::drawOrderOf(const Object& o) const {
    int order = 0;
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<Renderer2D*>(c.get())) order = std::max(order, r->sortingOrder);
    return static_cast<float>(order) * 1000.f - o.position().z;
}

namespace {

// Collects what a frame draws, in scene order (depth first), from the roots down: each object's
// world pose is its parent's composed with its own, as Object::worldPose composes it, so a deep menu
// costs one step per object rather than one per level. Inactive subtrees are skipped whole; a
// world renderer wholly outside the camera's view is left out.
struct ViewWalk {
    struct Item {
        Renderer2D* r;
        float z;
        size_t order;
    };
    const DrawContext& ctx;
    glm::vec2 viewLo, viewHi;
    std::vector<Item> items;
    std::vector<std::pair<ScreenRenderer2D*, size_t>> ui;
    size_t n = 0;

    // The parent's world pose (none for a root), and stretch: at least how much the parent's
    // transform lengthens a vector (rotations keep lengths; each level's scale lengthens by at most
    // its largest factor).
    void visit(Object& o, bool root, glm::vec3 position, glm::quat rotation, glm::vec3 scale, float stretch) {
        if (!o.activeInHierarchy()) return;   // nor are its descendants
        if (!root) {
            o.poseUnderParent(position, rotation, scale);
        } else {
            position = o.localPosition();
            rotation = o.localRotation();
            scale = o.localScale();
        }
        const glm::vec3 s = glm::abs(o.localScale());
        stretch *= std::max({s.x, s.y, s.z});
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* r = dynamic_cast<Renderer2D*>(c.get())) {
                // Written so that a NaN anywhere keeps the renderer drawn.
                if (auto b = r->drawBounds(ctx, glm::vec2(position), stretch);
                    b && (b->center.x + b->radius < viewLo.x || b->center.x - b->radius > viewHi.x ||
                          b->center.y + b->radius < viewLo.y || b->center.y - b->radius > viewHi.y))
                    continue;
                items.push_back({r, position.z, n++});
            } else if (auto* u = dynamic_cast<ScreenRenderer2D*>(c.get())) {
                ui.push_back({u, n++});
            }
        }
        World& world = o.world();
        for (ObjectId id : o.childIds())
            if (Object* child = world.resolve(id)) visit(*child, false, position, rotation, scale, stretch);
    }
};

// A bound on world texts waiting to be laid out ahead, for worlds that build much and draw little.
constexpr size_t kMaxTextsAhead = 4096;

}  // namespace

void RenderSystem::prefetch(const Object& root) {
    for (const auto& c : root.components()) {
        if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()); r && r->sprite) sprites_.prefetch(r->sprite.name);
        if (auto* t = dynamic_cast<TextMesh*>(c.get()); t && !root.activeInHierarchy() && textsAhead_.size() < kMaxTextsAhead)
            textsAhead_.emplace_back(t);
    }
    World& world = root.world();
    for (ObjectId id : root.childIds())
        if (const Object* child = world.resolve(id)) prefetch(*child);
}

void RenderSystem::prepareAhead(const std::function<bool()>& haveTime) {
    sprites_.paintAhead(haveTime);
    layOutTextAhead(haveTime);
}

void RenderSystem::layOutTextAhead(const std::function<bool()>& haveTime) {
    if (textAheadPixelsPerUnit_ <= 0) return;
    DrawContext ctx{device_, sprites_, text_};
    ctx.pixelsPerUnit = textAheadPixelsPerUnit_;
    while (!textsAhead_.empty() && text_.hasRoomAhead() && haveTime()) {
        const Ref<TextMesh> next = textsAhead_.back();
        textsAhead_.pop_back();
        if (const TextMesh* mesh = next.get(); mesh && !mesh->gameObject().activeInHierarchy()) mesh->layOutAhead(ctx);
    }
}

void RenderSystem::draw(World& world) {
    ++frames_;
    text_.nextFrame();
    Camera* cam = Camera::main();
    DrawContext ctx{device_, sprites_, text_};
    ctx.screen = screenSize();
    ctx.viewMin = viewMin();
    ctx.viewSize = viewSize();
    ctx.uiScale = uiScale();
    if (cam) {
        ctx.cameraCenter = glm::vec2(cam->gameObject().position());
        ctx.pixelsPerUnit = cam->pixelsPerUnit();
    } else {
        ctx.pixelsPerUnit = ctx.view().y / 10;
    }
    textAheadPixelsPerUnit_ = ctx.pixelsPerUnit;
    device_.beginFrame(cam ? cam->backgroundColor : Color{0.08f, 0.08f, 0.1f, 1});
    drawView(world, ctx);
    device_.setClipRect(std::nullopt);
    overlay_.draw(ctx);
    device_.endFrame();
    if (cam && !cam->drawAheadAt.empty() && device_.wantsViewAhead()) drawViewAhead(world, *cam, ctx);
}

namespace {

// A view drawn ahead is given again at most this often (the device draws it again only where it
// changed; things that move on a screen nobody looks at would otherwise keep it busy).
constexpr uint64_t kViewAheadAgainFrames = 120;

}  // namespace

void RenderSystem::drawViewAhead(World& world, Camera& cam, const DrawContext& main) {
    Object* carrier = &cam.gameObject();
    while (carrier->parent()) carrier = carrier->parent();
    const size_t n = cam.drawAheadAt.size();
    const ObjectId camera = cam.gameObject().id();
    if (aheadCamera_ != camera || aheadScreen_ != main.screen || aheadGiven_.size() != n) {
        aheadCamera_ = camera;
        aheadScreen_ = main.screen;
        aheadGiven_.assign(n, 0);
        aheadNext_ = 0;
    }
    const glm::vec3 here = carrier->localPosition();
    for (size_t tried = 0; tried < n; ++tried) {
        const size_t v = (aheadNext_ + tried) % n;
        const glm::vec2 at = cam.drawAheadAt[v];
        if (std::abs(at.x - here.x) < 1e-3f && std::abs(at.y - here.y) < 1e-3f) continue;   // in view now
        if (aheadGiven_[v] != 0 && frames_ - aheadGiven_[v] < kViewAheadAgainFrames) continue;
        aheadGiven_[v] = frames_;
        aheadNext_ = (v + 1) % n;
        // The scene as it would be drawn with the carrier there, and the carrier put back: its
        // own renderers read their poses from the objects.
        carrier->setLocalPosition(glm::vec3(at, here.z));
        DrawContext ctx = main;
        ctx.cameraCenter = glm::vec2(cam.gameObject().position());
        device_.beginViewAhead(cam.backgroundColor, static_cast<int>(v));
        drawView(world, ctx);
        device_.setClipRect(std::nullopt);
        device_.endViewAhead();
        carrier->setLocalPosition(here);
        return;
    }
}

void RenderSystem::drawView(World& world, const DrawContext& ctx) {
    // The whole screen in world units, a pixel wider on each side: what lies under the insets is
    // drawn too. The camera's centre is at the view's centre.
    const glm::vec2 centre = ctx.viewMin + ctx.view() * 0.5f;
    const glm::vec2 a = (glm::vec2(-1) - centre) / ctx.pixelsPerUnit,
                    b = (ctx.screen + glm::vec2(1) - centre) / ctx.pixelsPerUnit;
    // Screen y grows downwards.
    const glm::vec2 viewLo = ctx.cameraCenter + glm::vec2(std::min(a.x, b.x), std::min(-a.y, -b.y)),
                    viewHi = ctx.cameraCenter + glm::vec2(std::max(a.x, b.x), std::max(-a.y, -b.y));
    ViewWalk walk{ctx, viewLo, viewHi};
    for (ObjectId id : world.roots())
        if (Object* o = world.resolve(id)) walk.visit(*o, true, {}, {}, {}, 1);
    auto& items = walk.items;
    auto& ui = walk.ui;
    std::sort(items.begin(), items.end(), [](const ViewWalk::Item& a, const ViewWalk::Item& b) {
        if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.order < b.order;
    });
    for (auto& it : items) it.r->draw(ctx);
    std::stable_sort(ui.begin(), ui.end(), [](auto& a, auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    for (auto& [u, o] : ui) u->drawUi(ctx);
}

}  // namespace tb
