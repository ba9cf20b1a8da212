/*
 * Loads and shows the top banner through the shared SecondBannerAd, with the same size request as
 * the bottom banner.
 */
#include "ads/zphBannerAd_Second.h"

#include "ads/SecondBannerAd.h"
#include "ads/zphBannerAd.h"

namespace tb {

zphBannerAd_Second::zphBannerAd_Second(std::string adId) : mStrAdId(std::move(adId)) { Load(); }

void zphBannerAd_Second::Load() {
    // The client must be set before a unit is made; zphAdManager::Initial does so.
    BannerClient& client = *SecondBannerAd::Instance().client;
    client.setHandler(AdEvent::Loaded, [](const std::string&) {});
    client.setHandler(AdEvent::LoadFailed, [](const std::string&) {});
    AdExtras extras = zphBannerAd::loadExtras();
    SecondBannerAd::Instance().loadBannerAd(mStrAdId, &extras);
}

void zphBannerAd_Second::Show() { SecondBannerAd::Instance().showBannerAd(mStrAdId, BannerPosition::Top); }

}  // namespace tb
