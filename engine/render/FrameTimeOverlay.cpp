/*
 * Gathers frame intervals and costs into a window, turns each finished window into one text label,
 * and draws that label on a dark panel through the DrawContext.
 */
#include "engine/render/FrameTimeOverlay.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/TextCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tb {

void FrameTimeOverlay::record(double intervalMs, double costMs) {
    windowMs_ += std::max(0.0, intervalMs);
    costSumMs_ += costMs;
    costMaxMs_ = std::max(costMaxMs_, costMs);
    ++frames_;
    // Whichever limit is met first ends the window: at 16 ms a frame, 30 frames finish it after
    // 480 ms.
    if (windowMs_ < kRefreshMs && frames_ < kRefreshFrames) return;
    const double fps = windowMs_ > 0 ? frames_ * 1000.0 / windowMs_ : 0;
    label_ = fmt::format("{:.0f} fps  frame {:.1f} ms, at most {:.1f}", fps, costSumMs_ / frames_, costMaxMs_);
    windowMs_ = costSumMs_ = costMaxMs_ = 0;
    frames_ = 0;
}

void FrameTimeOverlay::draw(const DrawContext& ctx) const {
    if (!visible || label_.empty()) return;
    const int size = std::max(10, static_cast<int>(std::lround(18 * ctx.uiScale)));
    const TextTexture* t = ctx.text.get(label_, size, true);
    if (!t || !t->texture) return;
    const float pad = 6 * ctx.uiScale;
    const glm::vec2 at{pad, pad};
    // At uiScale 1, a 100 x 20 text gets a 112 x 26 panel, with 6 pixels at each side and 3 above
    // and below.
    ctx.screenRect(at, {static_cast<float>(t->width) + 2 * pad, static_cast<float>(t->height) + pad}, Color{0, 0, 0, 0.6f});
    ctx.screenQuad(t->texture, at + glm::vec2(pad, pad / 2), {static_cast<float>(t->width), static_cast<float>(t->height)},
                   Color{0.7f, 1, 0.7f, 1});
}

}  // namespace tb
