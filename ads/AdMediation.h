#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tb {

// The notifications of the ad service. Each front end keeps its own handler for each of them.
enum class AdEvent {
    Loaded,
    LoadFailed,
    Shown,
    Clicked,
    Closed,
    ShowFailed,
    VideoStarted,
    VideoEnded,
    VideoFailed,
    VideoProgress,
    RewardEarned,
    Impression,
};
// The front ends besides the banners, which have clients of their own (BannerClient).
enum class AdFormat { Interstitial, Rewarded, Native };
enum class BannerPosition { Bottom, Top };
using AdHandler = std::function<void(const std::string& placement)>;
// Extras handed to the service: a JSON object of the keys below and "Scenario".
using AdExtras = nlohmann::json;

// The extras keys the service reads. A size is {"width": W, "height": H, "usesPixel": true}.
namespace adkey {
inline constexpr const char* Scenario = "Scenario";
inline constexpr const char* BannerSize = "bannerSize";                // a size
inline constexpr const char* BannerSizeText = "bannerSizeText";        // "WxH"
inline constexpr const char* UsesPixel = "usesPixel";                  // sizes are pixels, not points
inline constexpr const char* AdaptiveWidth = "adaptiveWidth";          // pixels
inline constexpr const char* AdaptiveOrientation = "adaptiveOrientation";
inline constexpr const char* NativeSize = "nativeSize";                // a size
inline constexpr const char* Landscape = "landscape";                  // values of AdaptiveOrientation
inline constexpr const char* Portrait = "portrait";
}  // namespace adkey

// A rectangle on the screen, top-left origin.
struct AdRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool usesPixel = true;
    bool operator==(const AdRect&) const = default;
};

// How a native ad is laid out by the service: each element's place within the container (the
// container's own place on the screen), colours as "#rrggbb" or "#aarrggbb", text size in points.
struct NativeElement {
    int x = 0, y = 0, width = 0, height = 0;
    std::string background, textColor;
    int textSize = 0;
    bool operator==(const NativeElement&) const = default;
};
struct NativeLayout {
    bool usesPixel = true;
    NativeElement container, adLogo, appIcon, callToAction, description, mainImage, title;
};
using NativeViewId = uint32_t;   // 0: none

// One banner client of the service; each keeps its own loaded and shown banners, so two clients
// place two banners at once. Extras arrive as JSON text.
class BannerClient {
public:
    virtual ~BannerClient() = default;
    virtual void setHandler(AdEvent event, AdHandler handler) = 0;
    virtual void loadBannerAd(const std::string& placement, const std::string& extrasJson) = 0;
    // "loaded", "loading", "failed" or "none".
    virtual std::string checkAdStatus(const std::string& placement) = 0;
    // A JSON list of the banners cached for the placement.
    virtual std::string getValidAdCaches(const std::string& placement) = 0;
    virtual void showBannerAd(const std::string& placement, const AdRect& rect, const std::string& extrasJson) = 0;
    virtual void showBannerAd(const std::string& placement, BannerPosition position, const std::string& extrasJson) = 0;
    virtual void hideBannerAd(const std::string& placement) = 0;
    virtual void cleanBannerAd(const std::string& placement) = 0;
};

// The boundary to the ad mediation service: the one seam where a phone build puts the vendor's
// SDK (see README, "Ads"). The desktop build has a house-ad network of its own behind it
// (HouseAdNetwork); tests put scripted services in. Notifications reach the handlers on the main
// thread.
class AdMediation {
public:
    virtual ~AdMediation() = default;

    // --- banners: the service's own banner front end, and the factory of further clients
    virtual BannerClient& banner() = 0;
    virtual std::unique_ptr<BannerClient> newBannerClient() = 0;

    // --- the interstitial, rewarded-video and native front ends' handlers; registering again
    // replaces the handler
    void setHandler(AdFormat format, AdEvent event, AdHandler handler) {
        handlers_[{format, event}] = std::move(handler);
    }

    // --- interstitials and rewarded videos: the service loads and reloads them itself
    virtual void autoLoadInterstitial(const std::string& placement) = 0;
    virtual bool interstitialReady(const std::string& placement) const = 0;
    virtual void enterInterstitialScenario(const std::string& placement, const std::string& scenario) = 0;
    virtual void showInterstitial(const std::string& placement, const AdExtras& extras) = 0;

    virtual void autoLoadRewarded(const std::string& placement) = 0;
    virtual bool rewardedReady(const std::string& placement) const = 0;
    virtual void showRewarded(const std::string& placement, const AdExtras& extras) = 0;

    // --- native ads: one load per request; drawn by the service into a view of the game's layout
    virtual void loadNative(const std::string& placement, const AdExtras& extras) = 0;
    virtual bool nativeReady(const std::string& placement) const = 0;
    virtual NativeViewId createNativeView(const NativeLayout& layout) = 0;
    virtual void renderNative(const std::string& placement, NativeViewId view, const AdExtras& extras) = 0;
    virtual void cleanNative(const std::string& placement, NativeViewId view) = 0;

protected:
    // Runs the handler registered for the notification, if any.
    void notify(AdFormat format, AdEvent event, const std::string& placement) const {
        auto it = handlers_.find({format, event});
        if (it != handlers_.end() && it->second) it->second(placement);
    }

private:
    std::map<std::pair<AdFormat, AdEvent>, AdHandler> handlers_;
};

// A banner client with nothing to show.
class NoBannerClient : public BannerClient {
public:
    void setHandler(AdEvent, AdHandler) override {}
    void loadBannerAd(const std::string&, const std::string&) override {}
    std::string checkAdStatus(const std::string&) override { return "none"; }
    std::string getValidAdCaches(const std::string&) override { return "[]"; }
    void showBannerAd(const std::string&, const AdRect&, const std::string&) override {}
    void showBannerAd(const std::string&, BannerPosition, const std::string&) override {}
    void hideBannerAd(const std::string&) override {}
    void cleanBannerAd(const std::string&) override {}
};

// No network, no ads: nothing is ever ready and nothing is ever shown, as on a phone where no ad
// has loaded (a rewarded offer then pays at once). Tests derive from it and answer what they need.
class NoAdMediation : public AdMediation {
public:
    BannerClient& banner() override { return banner_; }
    std::unique_ptr<BannerClient> newBannerClient() override { return std::make_unique<NoBannerClient>(); }

    void autoLoadInterstitial(const std::string&) override {}
    bool interstitialReady(const std::string&) const override { return false; }
    void enterInterstitialScenario(const std::string&, const std::string&) override {}
    void showInterstitial(const std::string&, const AdExtras&) override {}

    void autoLoadRewarded(const std::string&) override {}
    bool rewardedReady(const std::string&) const override { return false; }
    void showRewarded(const std::string&, const AdExtras&) override {}

    void loadNative(const std::string&, const AdExtras&) override {}
    bool nativeReady(const std::string&) const override { return false; }
    NativeViewId createNativeView(const NativeLayout&) override { return 0; }
    void renderNative(const std::string&, NativeViewId, const AdExtras&) override {}
    void cleanNative(const std::string&, NativeViewId) override {}

private:
    NoBannerClient banner_;
};

}  // namespace tb
