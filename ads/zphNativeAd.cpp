/*
 * Loads one native ad, renders it into a view laid out for the current screen, and requests the
 * next when it is cleaned away. mNativeAdView links the calls: showNative sets it, and Clean acts
 * only while it is non-zero.
 */
#include "ads/zphNativeAd.h"

#include "engine/render/Camera.h"

namespace tb {

zphNativeAd::zphNativeAd(AdMediation& mediation, std::string adId) : mStrAdId(std::move(adId)), mediation_(mediation) {
    loadNative();
}

void zphNativeAd::loadNative() {
    for (AdEvent e : {AdEvent::Loaded, AdEvent::LoadFailed, AdEvent::Impression, AdEvent::Clicked, AdEvent::Closed,
                      AdEvent::VideoStarted, AdEvent::VideoEnded, AdEvent::VideoProgress})
        mediation_.setHandler(AdFormat::Native, e, [](const std::string&) {});
    glm::vec2 screen = screenSize();
    int width = static_cast<int>(screen.x), height = static_cast<int>(screen.y);
    mediation_.loadNative(mStrAdId, {{adkey::NativeSize, {{"width", width}, {"height", height / 2}, {adkey::UsesPixel, true}}}});
}

NativeLayout zphNativeAd::layoutFor(int w, int h) {
    // The scale in hundredths, rounded half to even, so every product below is exact integer work.
    int64_t num = static_cast<int64_t>(w) * 100, q = num / 1080, r = num % 1080;
    // At width 1920, num is 192000, q is 177 and r is 840, so q becomes 178 and s(900) gives 1602.
    // An exact half goes to the even neighbour: width 1107 gives 102.5 and stays at 102, width
    // 1161 gives 107.5 and becomes 108.
    if (2 * r > 1080 || (2 * r == 1080 && q % 2 == 1)) ++q;
    auto s = [q](int v) { return static_cast<int>(q * v / 100); };
    const std::string white = "#ffffff", black = "#000000";
    NativeLayout l;
    l.usesPixel = true;
    l.container = {100, h / 2 + 150, s(900), s(600), white, black, 17};
    l.adLogo = {0, 0, s(60), s(60), white, black, 17};
    l.appIcon = {0, 100, s(180), s(150), white, black, 17};
    l.callToAction = {0, 390, s(900), s(90), "#ff21bcab", white, 17};
    // Numbers not passed through s() do not follow the screen's width, here and in the title.
    l.description = {180, 300, 700, 140, white, "#777777", 10};
    l.mainImage = {180, 20, s(720) - 20, s(300) - 10, white, black, 17};
    l.title = {0, 300, 180, 100, white, black, 12};
    return l;
}

void zphNativeAd::showNative(const std::string& strSceneId) {
    if (!mediation_.nativeReady(mStrAdId)) return;
    glm::vec2 screen = screenSize();
    // A view held already is simply forgotten: the last holder to show owns the one ad.
    mNativeAdView = mediation_.createNativeView(layoutFor(static_cast<int>(screen.x), static_cast<int>(screen.y)));
    mediation_.renderNative(mStrAdId, mNativeAdView, {{adkey::Scenario, strSceneId}});
}

void zphNativeAd::Clean() {
    if (!mNativeAdView) return;
    mediation_.cleanNative(mStrAdId, mNativeAdView);
    // Zeroed so that a second Clean without a showNative in between returns early.
    mNativeAdView = 0;
    loadNative();
}

}  // namespace tb
