/*
 * Sets the interstitial's event handlers, hands its id to the service for automatic loading, and
 * shows the ad on request if one is ready.
 */
#include "ads/zphInterstitialAd.h"

#include "ads/AdMediation.h"
#include "ads/GlobalManager.h"

#include <spdlog/spdlog.h>

namespace tb {

zphInterstitialAd::zphInterstitialAd(AdMediation& mediation, std::string adId)
    : mStrAdId(std::move(adId)), mediation_(mediation) {
    // Only a loaded ad is worth a line on the developers' log; the service reloads by itself.
    for (AdEvent e : {AdEvent::LoadFailed, AdEvent::Shown, AdEvent::Clicked, AdEvent::Closed, AdEvent::ShowFailed,
                      AdEvent::VideoStarted, AdEvent::VideoEnded, AdEvent::VideoFailed})
        mediation_.setHandler(AdFormat::Interstitial, e, [](const std::string&) {});
    // Like the empty handlers above, this one captures nothing, so it holds no pointer to a unit
    // that Initial may replace.
    mediation_.setHandler(AdFormat::Interstitial, AdEvent::Loaded,
                          [](const std::string&) { GlobalManager::AppendLog("insert开始加载"); });
    mediation_.autoLoadInterstitial(mStrAdId);
}

bool zphInterstitialAd::IsReady() const { return mediation_.interstitialReady(mStrAdId); }

void zphInterstitialAd::Show(const std::string& strSceneId) {
    if (IsReady()) {
        mediation_.enterInterstitialScenario(mStrAdId, strSceneId);
        mediation_.showInterstitial(mStrAdId, {{adkey::Scenario, strSceneId}});
    }
    // Logged on both paths, so this line does not prove that an ad was shown.
    spdlog::debug("show inter!");
}

}  // namespace tb
