/*
 * Draws the house ads and turns taps on them into network calls, all in screen pixels with y
 * growing downwards. frameStart() runs the per-frame chain of network update, input, time hold,
 * insets and notifications, and drawUi() later paints from the state this left in HouseAdNetwork.
 * The free functions each draw one kind of ad and keep nothing between frames. Drawing and hit
 * testing take their rectangles from the same helpers, overlayLayout(), bannerBox() and
 * placedBox(), so a control is tapped exactly where it is seen. The view's own state is just the
 * control on which the current press began.
 */
#include "ads/HouseAdView.h"

#include "ads/HouseAdNetwork.h"
#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Language.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextCache.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// Shared by the action buttons of the banner and the full-screen ad, and by the progress bar once
// a reward is earned.
constexpr Color kCallToAction = Color::rgba8(0x21, 0xbc, 0xab);

// A creative without a Russian text falls back to the English one. The result refers to one of the
// arguments, so it must not outlive them.
const std::string& pick(const std::string& english, const std::string& russian) {
    return languageIsRussian() && !russian.empty() ? russian : english;
}

// A text in a box, shrunk to fit its width: centred, or from the left edge.
void drawText(const DrawContext& ctx, const std::string& text, HouseAdView::Box box, float px, bool bold, Color color,
              bool centred = true, int outline = 0) {
    // An empty string is a normal case, for instance the overlay's status once an ad without a
    // reward may be closed.
    if (text.empty()) return;
    const TextTexture* t = ctx.text.get(text, std::clamp(static_cast<int>(std::lround(px)), 6, 200), bold, outline,
                                        centred ? TextAlign::Center : TextAlign::Left);
    if (!t || !t->texture) return;
    glm::vec2 size(t->width, t->height);
    // The 1 in the list means text is shrunk but never enlarged, and the height limits it as well
    // as the width. A 300x40 texture in a 240x50 box gets 0.8 and is drawn 240x32, 9 pixels below
    // the box's top.
    float fit = std::min({1.f, box.size.x / std::max(size.x, 1.f), box.size.y / std::max(size.y, 1.f)});
    size *= fit;
    glm::vec2 at = centred ? box.min + (box.size - size) * 0.5f : glm::vec2(box.min.x, box.min.y + (box.size.y - size.y) * 0.5f);
    ctx.screenQuad(t->texture, at, size, color);
}

// The "AD" mark on a dark plate at `min`, `height` tall: the plate is as wide as the word needs
// (at least `minWidth`), so a longer translation keeps the same letter size.
void drawAdBadge(const DrawContext& ctx, const std::string& word, glm::vec2 min, float height, float minWidth, float px) {
    const TextTexture* t = ctx.text.get(word, std::clamp(static_cast<int>(std::lround(px)), 6, 200), true, 0, TextAlign::Center);
    // The word is measured at the size it will be drawn at, and 0.6 of the height is added as side
    // margins. At height 28 a word 100 wide gives a plate of 116.8, while a short one keeps
    // minWidth, which also serves when there is no texture.
    float width = std::max(minWidth, t ? static_cast<float>(t->width) + height * 0.6f : minWidth);
    ctx.screenRect(min, {width, height}, {0, 0, 0, 0.55f});
    drawText(ctx, word, {min, {width, height}}, px, true, {1, 1, 0.7f, 1});
}

// A picture fitted into a box, its proportions kept.
void drawPicture(const DrawContext& ctx, const std::string& sprite, HouseAdView::Box box) {
    // A missing or empty-sized sprite draws nothing and leaves the background panel visible; the
    // size check also keeps the divisions below from dividing by zero.
    const Sprite* s = sprite.empty() ? nullptr : ctx.sprites.get(sprite);
    if (!s || s->width <= 0 || s->height <= 0) return;
    // Unlike text, a picture may also grow. A 200x100 sprite in a 420x420 box gets min(2.1, 4.2) =
    // 2.1, so it is drawn 420x210 with 105 pixels free above and below.
    float fit = std::min(box.size.x / static_cast<float>(s->width), box.size.y / static_cast<float>(s->height));
    glm::vec2 size(s->width * fit, s->height * fit);
    ctx.screenQuad(s->texture, box.min + (box.size - size) * 0.5f, size, kWhite);
}

// Alpha stays as it is, so a darkened panel covers as much as the original colour did.
Color darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// "#rrggbb" or, as the service's layouts write colours, "#aarrggbb".
Color layoutColor(const std::string& text) {
    // Nine characters mean alpha comes first: "#80ff0000" reads ff, 00, 00 as red, green and blue
    // and 80 as alpha, a half-transparent red. Other lengths go to parseColor, with white when it
    // finds no colour.
    if (text.size() == 9 && text[0] == '#') {
        auto hex = [&](size_t i) { return static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)); };
        return Color::rgba8(hex(3), hex(5), hex(7), hex(1));
    }
    return parseColor(nlohmann::json(text)).value_or(kWhite);
}

// Every measure derives from the strip's height h. With h = 100 the icon covers x 30 to 110, the
// words start at 140 and the button is 340 wide, ending 30 before the right edge. On a 1280 wide
// strip the words end near 834 and the button starts at 910. The badge needs a current world for
// its translated word.
void drawBanner(const DrawContext& ctx, const AdCreative& c, HouseAdView::Box b) {
    ctx.screenRect(b.min, b.size, darker(c.color, 0.8f));
    ctx.screenRect(b.min, {b.size.x, 2}, {1, 1, 1, 0.35f});
    float h = b.size.y, pad = h * 0.1f;
    drawPicture(ctx, c.icon, {b.min + glm::vec2(pad * 3, pad), {h - 2 * pad, h - 2 * pad}});
    HouseAdView::Box words{b.min + glm::vec2(h + pad * 4, pad), {b.size.x * 0.62f - h, h * 0.5f}};
    drawText(ctx, pick(c.title, c.titleRus), words, h * 0.38f, true, kWhite, false, 1);
    // The same box is moved down for the second row. With h = 100 the title's box spans 10 to 60
    // and this one 55 to 93, both centring their text vertically.
    words.min.y += h * 0.45f;
    words.size.y = h * 0.38f;
    drawText(ctx, pick(c.text, c.textRus), words, h * 0.26f, false, {1, 1, 1, 0.85f}, false);
    HouseAdView::Box cta{{b.min.x + b.size.x - h * 3.4f - pad * 3, b.min.y + pad * 1.5f}, {h * 3.4f, h - pad * 3}};
    ctx.screenRect(cta.min, cta.size, kCallToAction);
    drawText(ctx, pick(c.action, c.actionRus), cta, h * 0.34f, true, kWhite);
    drawAdBadge(ctx, localText(*World::current(), "AD"), b.min + glm::vec2(2, 2), h * 0.28f, h * 0.9f, h * 0.22f);
}

// The layout is the game's design for a tall screen; on a landscape one its container would reach
// far below the screen. It is drawn whole instead: scaled about its top-left corner until it ends
// above the bottom banner's strip (and the screen's right edge), its proportions kept.
void drawNative(const DrawContext& ctx, const NativeLayout& l, const AdCreative& c, float bottomStrip) {
    glm::vec2 origin(l.container.x, l.container.y);
    // Only the space below the container's own top edge counts, because scaling leaves that corner
    // in place. A container 1200 tall at y = 100 on a 720 screen with a 100 strip has 520 of room,
    // so fit is about 0.43.
    float room = ctx.screen.y - bottomStrip - origin.y;
    float fit = 1;
    if (l.container.height > 0 && room < l.container.height) fit = std::max(room, 0.f) / static_cast<float>(l.container.height);
    // Tests the width after the height's scaling, so this can only reduce fit further; the result
    // is the smaller of the two ratios.
    if (l.container.width > 0 && ctx.screen.x - origin.x < l.container.width * fit)
        fit = std::max(ctx.screen.x - origin.x, 0.f) / static_cast<float>(l.container.width);
    // Nothing is left to draw when the container's corner lies at or past the usable edge.
    if (fit <= 0) return;
    // Element positions are relative to the container and scale with it. The container itself
    // passes false, since its x and y are already the origin and would otherwise be added twice.
    auto box = [&](const NativeElement& e, bool inContainer = true) {
        glm::vec2 at = inContainer ? origin + glm::vec2(e.x, e.y) * fit : origin;
        return HouseAdView::Box{at, glm::vec2(e.width, e.height) * fit};
    };
    auto panel = [&](const NativeElement& e, HouseAdView::Box b) { ctx.screenRect(b.min, b.size, layoutColor(e.background)); };
    HouseAdView::Box container = box(l.container, false);
    panel(l.container, container);
    ctx.screenRect(container.min, {container.size.x, 3}, c.color);
    HouseAdView::Box image = box(l.mainImage);
    panel(l.mainImage, image);
    // A faint tint of the creative's colour over the layout's background shows around a picture
    // that does not fill the box, or in place of a missing one.
    ctx.screenRect(image.min, image.size, {c.color.r, c.color.g, c.color.b, 0.18f});
    drawPicture(ctx, c.picture, image);
    HouseAdView::Box icon = box(l.appIcon);
    panel(l.appIcon, icon);
    drawPicture(ctx, c.icon, icon);
    // Text sizes are points of the layout's design, scaled with it.
    const float points = 2.4f * fit;
    HouseAdView::Box title = box(l.title);
    drawText(ctx, pick(c.title, c.titleRus), title, static_cast<float>(l.title.textSize) * points, true,
             layoutColor(l.title.textColor));
    HouseAdView::Box text = box(l.description);
    drawText(ctx, pick(c.text, c.textRus), text, static_cast<float>(l.description.textSize) * points * 1.6f, false,
             layoutColor(l.description.textColor), false);
    HouseAdView::Box cta = box(l.callToAction);
    panel(l.callToAction, cta);
    drawText(ctx, pick(c.action, c.actionRus), cta, static_cast<float>(l.callToAction.textSize) * points * 1.4f, true,
             layoutColor(l.callToAction.textColor));
    HouseAdView::Box logo = box(l.adLogo);
    ctx.screenRect(logo.min, logo.size, {0, 0, 0, 0.55f});
    drawText(ctx, localText(*World::current(), "AD"), logo, logo.size.y * 0.4f, true, {1, 1, 0.7f, 1});
}

// The caller makes sure p.creative is set. Later calls paint over earlier ones, so the dimming
// sheet comes first and the controls after the card.
void drawOverlay(const DrawContext& ctx, const HouseAdNetwork& network, const HouseAdNetwork::Presentation& p) {
    const AdCreative& c = *p.creative;
    World& w = *World::current();
    HouseAdView::OverlayLayout l = HouseAdView::overlayLayout(ctx.screen);
    float k = ctx.screen.y / RenderSystem::kReferenceHeight;
    ctx.screenRect({0, 0}, ctx.screen, {0.02f, 0.02f, 0.05f, 0.93f});
    ctx.screenRect(l.card.min, l.card.size, darker(c.color, 0.9f));
    ctx.screenRect(l.picture.min, l.picture.size, darker(c.color, 0.6f));
    // An offset of 8% and a size of 84% leave an equal margin on all four sides of the picture's
    // panel.
    drawPicture(ctx, c.picture, {l.picture.min + l.picture.size * 0.08f, l.picture.size * 0.84f});
    drawText(ctx, pick(c.title, c.titleRus), l.title, 46 * k, true, kWhite, false, 2);
    drawText(ctx, pick(c.text, c.textRus), l.text, 26 * k, false, {1, 1, 1, 0.9f}, false);
    ctx.screenRect(l.action.min, l.action.size, kCallToAction);
    drawText(ctx, pick(c.action, c.actionRus), l.action, 34 * k, true, kWhite);

    // An ad of zero length counts as fully played, which also avoids dividing by zero.
    float share = p.length > 0 ? p.elapsed / p.length : 1;
    ctx.screenRect(l.progress.min, l.progress.size, {0, 0, 0, 0.4f});
    ctx.screenRect(l.progress.min, {l.progress.size.x * share, l.progress.size.y}, p.earned ? kCallToAction : Color{1, 0.85f, 0.3f, 1});

    // Rounded up, so the number reaches 0 only when the time is really over: 15 seconds long with
    // 3.2 played leaves 11.8 and shows 12.
    int left = static_cast<int>(std::ceil(std::max(0.f, p.length - p.elapsed)));
    std::string status;
    // A rewarded ad always has a status; another format has one only while closing is still
    // refused, and after that the text stays empty.
    if (p.format == AdFormat::Rewarded)
        status = p.earned ? localText(w, "Reward earned!") : localText(w, "Reward in {} s", left);
    else if (!network.canClose())
        status = localText(w, "You can close this in {} s", left);
    drawText(ctx, status, l.status, 26 * k, true, {1, 1, 1, 0.95f}, false, 1);

    // The cross is drawn in both states and only its disc changes, using the same canClose() that
    // takeInput() asks before closing.
    bool closable = network.canClose();
    glm::vec2 mid = l.close.min + l.close.size * 0.5f;
    ctx.screenCircle(mid, l.close.size.x * 0.5f, closable ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.5f, 0.5f, 0.5f, 0.7f});
    drawText(ctx, "×", l.close, 40 * k, true, {0.1f, 0.1f, 0.12f, 1});
    if (p.format == AdFormat::Rewarded && !p.earned) {
        // The hint ends 15 scaled pixels to the left of the close control.
        HouseAdView::Box hint{{l.close.min.x - 330 * k, l.close.min.y}, {315 * k, l.close.size.y}};
        drawText(ctx, localText(w, "Closing now gives no reward"), hint, 20 * k, false, {1, 0.8f, 0.8f, 0.9f}, false);
    }
    drawAdBadge(ctx, localText(w, "AD"), {l.card.min.x, l.card.min.y - 34 * k}, 28 * k, 80 * k, 20 * k);
}

}  // namespace

// The field is inherited from the renderer base; pressed_ is left out because it is only momentary
// input state.
void HouseAdView::Describe(TypeBuilder<HouseAdView>& t) { t.field("sortingOrder", &HouseAdView::sortingOrder); }

// All sizes scale with the screen's height alone, while the width just centres the card and places
// the close control. At a scale of 1 on a 1280 wide screen the card spans x 120 to 1160 and y 110
// to 630, and the close control x 1184 to 1256, clear of the card. Any change here moves the drawn
// parts and their touch areas together.
HouseAdView::OverlayLayout HouseAdView::overlayLayout(glm::vec2 screen) {
    float k = screen.y / RenderSystem::kReferenceHeight;
    OverlayLayout l;
    l.card = {{screen.x * 0.5f - 520 * k, 110 * k}, {1040 * k, 520 * k}};
    l.picture = {l.card.min + glm::vec2(24 * k, 24 * k), {420 * k, 420 * k}};
    // The right column starts 26 units after the picture, which ends at 24 + 420 = 444, and its
    // 540 wide texts stop 30 short of the card's edge.
    glm::vec2 right = l.card.min + glm::vec2(470 * k, 40 * k);
    l.title = {right, {540 * k, 70 * k}};
    l.text = {right + glm::vec2(0, 90 * k), {540 * k, 120 * k}};
    l.action = {right + glm::vec2(60 * k, 270 * k), {420 * k, 96 * k}};
    l.progress = {{l.card.min.x, l.card.min.y + l.card.size.y - 12 * k}, {l.card.size.x, 12 * k}};
    // Measured up from the card's bottom: the status covers 460 to 500 of the card's 520, between
    // the picture's end at 444 and the progress bar at 508.
    l.status = {{l.card.min.x + 24 * k, l.card.min.y + l.card.size.y - 60 * k}, {600 * k, 40 * k}};
    // Big enough for a thumb, in the corner where a player looks for it.
    l.close = {{screen.x - 96 * k, 20 * k}, {72 * k, 72 * k}};
    return l;
}

HouseAdView::Box HouseAdView::bannerBox(glm::vec2 screen, bool top, float strip) {
    // The setting is in reference pixels. A strip of 100 becomes 150 pixels on a screen 1.5 times
    // the reference height.
    float h = strip * screen.y / RenderSystem::kReferenceHeight;
    return {{0, top ? 0 : screen.y - h}, {screen.x, h}};
}

namespace {
// Where a shown banner is: the rectangle it was shown at, or its strip.
HouseAdView::Box placedBox(const HouseAdNetwork::ShownBanner& b, glm::vec2 screen, const AdSettings& settings) {
    // An explicit rectangle is used as it is, without scaling, and the banner's position is then
    // ignored.
    if (b.rect)
        return {{static_cast<float>(b.rect->x), static_cast<float>(b.rect->y)},
                {static_cast<float>(b.rect->width), static_cast<float>(b.rect->height)}};
    bool top = b.position == BannerPosition::Top;
    return HouseAdView::bannerBox(screen, top, top ? settings.stripTop : settings.stripBottom);
}
}  // namespace

void HouseAdView::Awake() { world().onFrameStart(this, [this] { frameStart(); }); }

void HouseAdView::OnDestroy() {
    // Both values are written by frameStart() and would otherwise keep what the last frame set,
    // leaving time held or strips reserved with no view to undo it.
    world().time().held = false;
    if (RenderSystem* r = world().render()) r->setInsets({});
}

void HouseAdView::frameStart() {
    World& w = world();
    HouseAdNetwork* network = HouseAdNetwork::current();
    if (!network) {
        // With no network there is no ad to wait for, so a hold or inset from an earlier frame is
        // released here.
        w.time().held = false;
        if (RenderSystem* r = w.render()) r->setInsets({});
        return;
    }
    // Real and unscaled time keep the ad's countdown independent of the game's time scale.
    // Updating before the input lets canClose() answer for this frame.
    network->update(w.time().realtimeSinceStartup, w.time().unscaledDeltaTime);
    takeInput(*network);
    // Read after the input, so a tap that ended or changed the presentation is taken into account
    // in the same frame.
    w.time().held = network->presenting() != nullptr;
    // A strip is kept for a banner that is meant to be there, loaded or not, so the screen does not
    // jump when the ad arrives.
    ScreenInsets insets;
    // Banners with their own rectangle reserve nothing. Two at the same edge set the same value
    // rather than adding up. The insets stay in reference pixels, unlike the boxes from
    // bannerBox().
    for (const auto& b : network->shownBanners()) {
        if (b.rect) continue;
        if (b.position == BannerPosition::Top) insets.top = network->settings().stripTop;
        else insets.bottom = network->settings().stripBottom;
    }
    if (RenderSystem* r = w.render()) r->setInsets(insets);
    // Comes last, so the notifications run once the hold and insets are settled and the loop over
    // the banners is finished.
    network->deliver();
}

void HouseAdView::takeInput(HouseAdNetwork& network) {
    Input& in = world().input();
    glm::vec2 screen = world().render() ? world().render()->screenSize() : glm::vec2(1280, 720);
    if (network.presenting()) {
        OverlayLayout l = overlayLayout(screen);
        glm::vec2 at = in.pointerPosition();
        // Remembers where the press began. A control acts only if the release is on it too, so
        // sliding off cancels the tap, and a press that began before the ad appeared does nothing.
        if (in.pointerPressed()) pressed_ = l.close.contains(at) ? Pressed::Close : l.action.contains(at) ? Pressed::Action : Pressed::None;
        if (in.pointerReleased()) {
            if (pressed_ == Pressed::Close && l.close.contains(at) && network.canClose()) network.close();
            else if (pressed_ == Pressed::Action && l.action.contains(at)) network.click();
            pressed_ = Pressed::None;
        }
        // The back key is the close control, when it may be used.
        if (in.backPressed() && network.canClose()) network.close();
        // Blocks input on every frame of the ad, tapped or not, and returning here keeps banners
        // under the overlay from being clicked.
        in.block();
        return;
    }
    pressed_ = Pressed::None;
    // A banner reacts to the press itself, without waiting for the release.
    if (!in.pointerPressed()) return;
    for (const auto& b : network.shownBanners()) {
        // A reserved strip whose ad has not loaded is not clickable, and the tap stays available
        // to the game.
        if (!b.creative) continue;
        if (placedBox(b, screen, network.settings()).contains(in.pointerPosition())) {
            // The first banner under the pointer takes the tap, and the loop is left at once, so
            // the list is not walked further after this call.
            network.clickBanner(b.placement);
            in.block();
            return;
        }
    }
}

void HouseAdView::drawUi(const DrawContext& ctx) {
    HouseAdNetwork* network = HouseAdNetwork::current();
    if (!network) return;
    for (const auto& b : network->shownBanners()) {
        if (!b.creative) continue;
        Box box = placedBox(b, ctx.screen, network->settings());
        // A strip less than 4 pixels high is too thin for any content and is skipped.
        if (box.size.y >= 4) drawBanner(ctx, *b.creative, box);
    }
    // Counts a bottom banner even before its creative has loaded, as the insets do, so native ads
    // do not change size when it arrives. bannerBox() turns the setting into pixels.
    float bottomStrip = 0;
    for (const auto& b : network->shownBanners())
        if (!b.rect && b.position == BannerPosition::Bottom)
            bottomStrip = bannerBox(ctx.screen, false, network->settings().stripBottom).size.y;
    for (const auto& n : network->shownNatives()) drawNative(ctx, n.layout, *n.creative, bottomStrip);
    // Drawn last so that it covers banners and native ads.
    if (const HouseAdNetwork::Presentation* p = network->presenting(); p && p->creative) drawOverlay(ctx, *network, *p);
}

}  // namespace tb
