#pragma once

#include "ads/AdMediation.h"

#include <memory>
#include <string>

namespace tb {

// The game's own banner front end over a second banner client of the service, separate from the
// client behind the service's own banner front end. Extras pass to the client as JSON text.
class SecondBannerAd {
public:
    // The shared instance; zphAdManager::Initial gives it a client of the service in use.
    static SecondBannerAd& Instance();

    std::unique_ptr<BannerClient> client;

    // With a size given as a struct and no size text, the text ("320x100") and the struct's pixel
    // flag are added before the extras go to the client.
    void loadBannerAd(const std::string& placementId, const AdExtras* pairs);
    std::string checkAdStatus(const std::string& placementId);
    std::string getValidAdCaches(const std::string& placementId);
    void showBannerAd(const std::string& placementId, const AdRect& rect);
    void showBannerAd(const std::string& placementId, const AdRect& rect, const AdExtras& extras);
    void showBannerAd(const std::string& placementId, BannerPosition position);
    void showBannerAd(const std::string& placementId, BannerPosition position, const AdExtras& extras);
    void showBannerAd(const std::string& placementId);   // at the bottom, as the service places one
    void hideBannerAd(const std::string& placementId);
    void cleanBannerAd(const std::string& placementId);
    // A new client from the service's client factory.
    std::unique_ptr<BannerClient> GetATBannerAdClient();
};

}  // namespace tb
