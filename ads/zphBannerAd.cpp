/*
 * Requests the bottom banner as soon as the unit is made and later shows it by the same ad id; the
 * size request is shared with the top banner.
 */
#include "ads/zphBannerAd.h"

#include "engine/render/Camera.h"

namespace tb {

zphBannerAd::zphBannerAd(BannerClient& client, std::string adId) : mStrAdId(std::move(adId)), client_(client) {
    Load();
}

AdExtras zphBannerAd::loadExtras() {
    glm::vec2 screen = screenSize();
    int width = static_cast<int>(screen.x);
    // A 1280x720 screen gives width 1280, height 100 and landscape; a square one counts as
    // landscape too.
    return AdExtras{
        {adkey::BannerSize, {{"width", width}, {"height", 100}, {adkey::UsesPixel, true}}},
        {adkey::AdaptiveWidth, width},
        {adkey::AdaptiveOrientation, screen.x >= screen.y ? adkey::Landscape : adkey::Portrait},
    };
}

void zphBannerAd::Load() {
    // A load that fails is not retried here; the next run asks again.
    client_.setHandler(AdEvent::Loaded, [](const std::string&) {});
    client_.setHandler(AdEvent::LoadFailed, [](const std::string&) {});
    client_.loadBannerAd(mStrAdId, loadExtras().dump());
}

void zphBannerAd::Show() { client_.showBannerAd(mStrAdId, BannerPosition::Bottom, ""); }

}  // namespace tb
