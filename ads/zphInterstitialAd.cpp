#include "ads/zphInterstitialAd.h"

#include "ads/AdMediation.h"

#include <spdlog/spdlog.h>

namespace tb {

zphInterstitialAd::zphInterstitialAd(AdMediation& mediation, std::string adId)
    : mStrAdId(std::move(adId)), mediation_(mediation) {
    mediation_.autoLoadInterstitial(mStrAdId);
}

bool zphInterstitialAd::IsReady() const { return mediation_.interstitialReady(mStrAdId); }

void zphInterstitialAd::Show(const std::string& strSceneId) {
    if (IsReady()) {
        mediation_.enterInterstitialScenario(mStrAdId, strSceneId);
        mediation_.showInterstitial(mStrAdId, {{"Scenario", strSceneId}});
    }
    spdlog::debug("show inter!");
}

}  // namespace tb
