#pragma once

#include "ads/zphBannerAd.h"
#include "ads/zphBannerAd_Second.h"
#include "ads/zphInterstitialAd.h"
#include "ads/zphNativeAd.h"
#include "ads/zphRewardAd.h"

#include <memory>
#include <string>

namespace tb {

class AdMediation;
struct AdPlacements;

// The one ad manager of the run. Gameplay asks its units to show; nothing else talks to the
// mediation service. The global manager creates the units (Initial) when it is created; Instance()
// runs Initial on first use too, so a caller never meets a manager without units.
class zphAdManager {
public:
    static zphAdManager& Instance();

    // Sets nextTime, then makes the units afresh over the current service, each loading at once:
    // Banner, Interstitial, Reward, Native, Banner_Second.
    void Initial();
    // The service the next Initial makes its units over; none puts the service without ads back.
    // The units in hand keep the old service until then, so call Initial next.
    void setMediation(std::unique_ptr<AdMediation> mediation);
    // Tests: a new service and units over it at once.
    void useMediation(std::unique_ptr<AdMediation> mediation);
    AdMediation& mediation() { return *mediation_; }
    // The identifiers the next Initial gives the units (from the content's settings).
    void usePlacements(const AdPlacements& placements);

    std::string strBannerAdId = "b5c1e07a93d2f4";
    std::string strInterstitialAd = "a6f1c2e9b04d17";
    std::string strRewardAdId = "b8e3d5a0c61f29";
    std::string strNativeAdId = "c2d9f4a1e8b306";
    std::string strBanner_SecondAdId;   // the top banner has no placement unless the settings give one

    std::unique_ptr<zphBannerAd> Banner;
    std::unique_ptr<zphInterstitialAd> Interstitial;
    std::unique_ptr<zphRewardAd> Reward;
    std::unique_ptr<zphNativeAd> Native;
    std::unique_ptr<zphBannerAd_Second> Banner_Second;

    // Seconds of real time since the start of the run: when the manager was made, then 5 more
    // than when Initial last ran.
    float nextTime = 0;

private:
    zphAdManager();

    std::unique_ptr<AdMediation> mediation_;
    // Units of a replaced service live on until the next Initial replaces them.
    std::unique_ptr<AdMediation> retired_;
};

}  // namespace tb
