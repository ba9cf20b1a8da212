#pragma once

#include "ads/AdMediation.h"

#include <string>

namespace tb {

// The native ad: drawn by the service into a layout the game describes. It asks for one ad when it
// is made and for the next one each time the shown one is cleaned away.
class zphNativeAd {
public:
    zphNativeAd(AdMediation& mediation, std::string adId);

    void loadNative();
    // Renders the loaded ad into a new view of the layout below; nothing when none is loaded.
    void showNative(const std::string& strSceneId);
    // Removes the shown ad and asks for the next; nothing without one.
    void Clean();

    // The layout for a screen of this size: elements of a 1080-pixel-wide design, scaled by the
    // screen's width over 1080 rounded to two decimals (halves to even), products truncated.
    static NativeLayout layoutFor(int screenWidth, int screenHeight);

    const std::string mStrAdId;
    NativeViewId mNativeAdView = 0;

private:
    AdMediation& mediation_;
};

}  // namespace tb
