/*
 * Fits a battle arena into the part of the screen that the HUD's controls leave free. Start
 * resolves the controls and creates the shades; apply, run there and from Update, gathers screen
 * and arena sizes into an Input, lets frame work out scale, offset and bounds without touching the
 * world, and writes them to Camera, CameraMovement and the object's scale. placeShades comes
 * after, as it needs that scale, and last_ keeps the result for shownArea.
 */
#include "battle/BattleFraming.h"

#include "battle/CameraMovement.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiElement.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

void BattleFraming::Describe(TypeBuilder<BattleFraming>& t) {
    t.field("arenaCenter", &BattleFraming::arenaCenter)
        .field("arenaSize", &BattleFraming::arenaSize)
        .field("headroom", &BattleFraming::headroom)
        .field("minShown", &BattleFraming::minShown)
        .field("shakeRoom", &BattleFraming::shakeRoom)
        .field("margin", &BattleFraming::margin)
        .field("hud", &BattleFraming::hud)
        .field("screensHalfHeight", &BattleFraming::screensHalfHeight)
        .field("shadeColor", &BattleFraming::shadeColor);
}

namespace {

// The screens riding on the camera are laid out for a 16:9 view.
constexpr float kLayoutAspect = 16.f / 9.f;
// Over the fighters, their bars and numbers, under the screens on the camera (200 and up).
constexpr int kShadeOrder = 190;
// In front of the camera, at the plane of the fight.
constexpr float kShadeDepth = 10;

struct Axis {
    float lo, hi;   // the camera-independent range of the point shown mid-view
};

// Along one axis: an area that fits is shown whole, centred, with a little room to drift and shake;
// a longer one scrolls, never past its ends.
Axis axisRange(float areaLo, float areaHi, float visible, float shakeRoom) {
    float extent = areaHi - areaLo;
    if (extent <= visible) {
        float mid = (areaLo + areaHi) * 0.5f;
        // Slack never exceeds the free space on one side: 14 units in 14.4 visible ones get 0.2,
        // not 0.3, so the area stays whole at either end of the drift.
        float slack = std::min(shakeRoom, (visible - extent) * 0.5f);
        return {mid - slack, mid + slack};
    }
    // From -20 to 20 with 24 units visible the range is -8 to 8; at -8 the view's edge lies
    // exactly on -20.
    return {areaLo + visible * 0.5f, areaHi - visible * 0.5f};
}

}  // namespace

BattleFraming::Result BattleFraming::frame(const Input& in) {
    const Rect& v = in.view;
    const glm::vec2 vMid = v.center();
    float left = 0, right = 0, top = 0, bottom = 0;
    for (const Rect& r : in.hud) {
        if (r.size.x <= 0 || r.size.y <= 0) continue;
        // A control is charged to the side its centre lies on, once for a column and once for a
        // band, because both layouts are tried below. On a view 1280 wide, one starting at x 1100
        // reserves 180 pixels on the right.
        if (r.center().x > vMid.x) right = std::max(right, v.max().x - r.min.x);
        else left = std::max(left, r.max().x - v.min.x);
        if (r.center().y > vMid.y) bottom = std::max(bottom, v.max().y - r.min.y);
        else top = std::max(top, r.max().y - v.min.y);
    }
    const float m = in.margin;
    auto shrink = [&](float l, float t, float r, float b) {
        Rect u{{v.min.x + l + m, v.min.y + t + m}, {v.size.x - l - r - 2 * m, v.size.y - t - b - 2 * m}};
        // At least one pixel remains when controls and margins use up the view, so the scale stays
        // above zero for the divisions that follow.
        u.size = glm::max(u.size, glm::vec2(1));
        return u;
    };
    const Rect columns = shrink(left, 0, right, 0);
    const Rect bands = shrink(0, top, 0, bottom);

    const glm::vec2 area = glm::max(in.areaMax - in.areaMin, glm::vec2(0.01f));
    glm::vec2 need = area + 2 * in.shakeRoom;
    // Asking for less than the full length enlarges the scale: 40.6 units capped to 24 on 1200
    // usable pixels allow 50 pixels per unit instead of about 29.6, if the height permits, and the
    // rest scrolls.
    if (in.minShown.x > 0) need.x = std::min(need.x, in.minShown.x);
    if (in.minShown.y > 0) need.y = std::min(need.y, in.minShown.y);
    auto ppuOf = [&](const Rect& u) { return std::min(u.size.x / need.x, u.size.y / need.y); };
    const float ppuColumns = ppuOf(columns), ppuBands = ppuOf(bands);

    Result out;
    out.usable = ppuBands > ppuColumns ? bands : columns;
    out.pixelsPerUnit = std::max(ppuColumns, ppuBands);
    // Taken from the whole view, not the usable part, because the camera draws behind the controls
    // too: 720 pixels at 50 per unit give 7.2.
    out.halfHeight = v.size.y / (2 * out.pixelsPerUnit);
    const glm::vec2 visible = out.usable.size / out.pixelsPerUnit;
    const glm::vec2 shift = out.usable.center() - vMid;   // screen pixels, y down
    // The camera moves opposite to the usable part: a centre 100 pixels right of the middle at 50
    // per unit gives x = -2. The y sign stays, since screen y points down and world y up.
    out.followOffset = {-shift.x / out.pixelsPerUnit, shift.y / out.pixelsPerUnit};
    const Axis x = axisRange(in.areaMin.x, in.areaMax.x, visible.x, in.shakeRoom);
    const Axis y = axisRange(in.areaMin.y, in.areaMax.y, visible.y, in.shakeRoom);
    // The ranges apply to the point shown mid-usable; the offset turns them into camera positions.
    out.boundsMin = glm::vec2(x.lo, y.lo) + out.followOffset;
    out.boundsMax = glm::vec2(x.hi, y.hi) + out.followOffset;
    out.scrollsX = in.areaMax.x - in.areaMin.x > visible.x;
    out.scrollsY = in.areaMax.y - in.areaMin.y > visible.y;
    return out;
}

std::pair<glm::vec2, glm::vec2> BattleFraming::shownArea() {
    Camera* cam = Camera::main();
    if (!cam) return {glm::vec2(-1e9f), glm::vec2(1e9f)};
    const glm::vec2 at(cam->gameObject().position());
    const auto* framing = cam->gameObject().GetComponent<BattleFraming>();
    if (!framing || !framing->isActiveAndEnabled() || framing->last_.pixelsPerUnit <= 0) {
        const glm::vec2 half = cam->halfExtents();
        return {at - half, at + half};
    }
    const Result& r = framing->last_;
    // Removing the offset turns the camera's position back into the point shown at the middle of
    // the usable part.
    const glm::vec2 mid = at - r.followOffset;
    const glm::vec2 half = r.usable.size / r.pixelsPerUnit * 0.5f;
    return {mid - half, mid + half};
}

void BattleFraming::Start() {
    controls_.clear();
    // Names are resolved once, so a control created later reserves no room; the rectangles are
    // read afresh in apply.
    for (const std::string& name : hud)
        if (Object* o = world().FindAny(name)) controls_.emplace_back(o);
    if (shadeColor.a > 0)
        for (ObjRef& shade : shades_) {
            Object& o = world().CreateObject("frameShade", &gameObject());
            auto* sprite = o.AddComponent<SpriteRenderer>();
            sprite->color = shadeColor;
            sprite->sortingOrder = kShadeOrder;
            shade = ObjRef(&o);
        }
    apply();
}

void BattleFraming::Update() { apply(); }

void BattleFraming::apply() {
    Object& self = gameObject();
    auto* cam = self.GetComponent<Camera>();
    if (!cam) {
        spdlog::warn("BattleFraming on \"{}\": no Camera beside it to frame the arena with", self.name());
        // Disabling stops further updates, so the warning does not repeat every frame.
        setEnabled(false);
        return;
    }
    RenderSystem* render = world().render();
    Input in;
    in.view = {{0, 0}, render ? render->screenSize() : glm::vec2(1280, 720)};
    const float uiScale = render ? render->uiScale() : 1.f;
    for (const ObjRef& ref : controls_)
        if (const Object* o = ref.get())
            if (const auto* ui = o->GetComponent<UiElement>()) {
                UiElement::Rect r = ui->screenRect(in.view.size, uiScale);
                in.hud.push_back({r.min, r.size});
            }
    in.margin = margin * uiScale;
    in.areaMin = arenaCenter - arenaSize * 0.5f;
    // Headroom extends just the top edge, so the framed middle rises by half of it.
    in.areaMax = arenaCenter + arenaSize * 0.5f + glm::vec2(0, std::max(0.f, headroom));
    in.minShown = minShown;
    in.shakeRoom = std::max(0.f, shakeRoom);
    const Result r = frame(in);

    cam->orthographicSize = r.halfHeight;
    cam->minHalfWidth = 0;
    if (auto* follow = self.GetComponent<CameraMovement>()) {
        // CameraMovement's Start measures its own correction from the scene; x and y are replaced
        // here, while z stays as it was.
        follow->posCorrection.x = r.followOffset.x;
        follow->posCorrection.y = r.followOffset.y;
        follow->minX = r.boundsMin.x;
        follow->maxX = r.boundsMax.x;
        follow->minY = r.boundsMin.y;
        follow->maxY = r.boundsMax.y;
    }
    // The screens on the camera fit the view as they fit a 16:9 view of screensHalfHeight.
    const float halfWidth = r.halfHeight * in.view.size.x / in.view.size.y;
    const float h0 = std::max(screensHalfHeight, 0.01f);
    // The tighter axis decides. With a half height of 8.4 against 7, a 16:9 view gives 1.2, but a
    // 4:3 view is 11.2 half wide against 12.44 and gives 0.9.
    const float k = std::min(r.halfHeight / h0, halfWidth / (h0 * kLayoutAspect));
    self.setLocalScale({k, k, 1});
    placeShades(r, in.view, k);
    last_ = r;
}

void BattleFraming::placeShades(const Result& r, const Rect& view, float scale) {
    // Two strips beside the usable part of the view, across the axis that scrolls (x first).
    Rect strips[2];
    const Rect& u = r.usable;
    if (r.scrollsX) {
        strips[0] = {view.min, {u.min.x - view.min.x, view.size.y}};
        strips[1] = {{u.max().x, view.min.y}, {view.max().x - u.max().x, view.size.y}};
    } else if (r.scrollsY) {
        strips[0] = {view.min, {view.size.x, u.min.y - view.min.y}};
        strips[1] = {{view.min.x, u.max().y}, {view.size.x, view.max().y - u.max().y}};
    }
    // When neither axis scrolls both strips are still empty, which hides the sprites.
    for (int i = 0; i < 2; ++i) {
        Object* o = shades_[i].get();
        if (!o) continue;
        auto* sprite = o->GetComponent<SpriteRenderer>();
        const Rect& s = strips[i];
        const bool shown = s.size.x > 0.5f && s.size.y > 0.5f;
        if (sprite) sprite->setEnabled(shown);
        if (!shown || !sprite) continue;
        // Camera-local: pixels from the view's middle, y up, undone by the camera's scale.
        const glm::vec2 d = (s.center() - view.center()) / r.pixelsPerUnit / scale;
        o->setLocalPosition({d.x, -d.y, kShadeDepth});
        // A strip 100 pixels wide at 50 per unit and scale 1.25 gets local width 1.6, which the
        // camera's scale brings back to 2 units.
        sprite->size = s.size / r.pixelsPerUnit / scale;
    }
}

}  // namespace tb
