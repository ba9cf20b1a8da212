/*
 * Forwards banner calls, keyed by placement, to the one BannerClient it owns. The forwarding
 * methods use client without checking it and rely on Instance() having put one there. Options
 * travel as JSON text, and an empty string stands for no options.
 */
#include "ads/SecondBannerAd.h"

#include "ads/zphAdManager.h"

namespace tb {

// Checks on each call, so a client that was reset to null is replaced by the idle one as well.
SecondBannerAd& SecondBannerAd::Instance() {
    static SecondBannerAd instance;
    // zphAdManager::Initial, which runs before any unit is used, hands it the client.
    if (!instance.client) instance.client = std::make_unique<NoBannerClient>();
    return instance;
}

// The caller owns the result; the client in use is not replaced.
std::unique_ptr<BannerClient> SecondBannerAd::GetATBannerAdClient() {
    return zphAdManager::Instance().mediation().newBannerClient();
}

void SecondBannerAd::loadBannerAd(const std::string& placementId, const AdExtras* pairs) {
    if (!pairs) {
        client->loadBannerAd(placementId, "");
        return;
    }
    // Works on a copy, so the caller's extras stay unchanged.
    AdExtras extras = *pairs;
    // A size text already present wins over the struct. Otherwise width 320 and height 100 become
    // "320x100", a missing side counts as 0, and the struct's pixel flag, false if absent,
    // replaces one at the top level.
    if (extras.is_object() && extras.contains(adkey::BannerSize) && !extras.contains(adkey::BannerSizeText)) {
        const AdExtras& size = extras[adkey::BannerSize];
        if (size.is_object()) {
            extras[adkey::BannerSizeText] =
                std::to_string(size.value("width", 0)) + "x" + std::to_string(size.value("height", 0));
            extras[adkey::UsesPixel] = size.value(adkey::UsesPixel, false);
        }
    }
    client->loadBannerAd(placementId, extras.dump());
}

std::string SecondBannerAd::checkAdStatus(const std::string& placementId) { return client->checkAdStatus(placementId); }

std::string SecondBannerAd::getValidAdCaches(const std::string& placementId) {
    return client->getValidAdCaches(placementId);
}

void SecondBannerAd::showBannerAd(const std::string& placementId, const AdRect& rect) {
    client->showBannerAd(placementId, rect, "");
}

void SecondBannerAd::showBannerAd(const std::string& placementId, const AdRect& rect, const AdExtras& extras) {
    client->showBannerAd(placementId, rect, extras.dump());
}

void SecondBannerAd::showBannerAd(const std::string& placementId, BannerPosition position) {
    client->showBannerAd(placementId, position, "");
}

void SecondBannerAd::showBannerAd(const std::string& placementId, BannerPosition position, const AdExtras& extras) {
    client->showBannerAd(placementId, position, extras.dump());
}

void SecondBannerAd::showBannerAd(const std::string& placementId) {
    client->showBannerAd(placementId, BannerPosition::Bottom, "");
}

void SecondBannerAd::hideBannerAd(const std::string& placementId) { client->hideBannerAd(placementId); }

void SecondBannerAd::cleanBannerAd(const std::string& placementId) { client->cleanBannerAd(placementId); }

}  // namespace tb
