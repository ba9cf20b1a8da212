#pragma once

#include "ads/zphInterstitialAd.h"
#include "ads/zphRewardAd.h"

#include <memory>
#include <string>
#include <vector>

namespace tb {

class AdMediation;

// The one ad manager of the run. Gameplay asks its units to show; nothing else talks to the
// mediation service. The units exist from Initial() on; Instance() runs it on first use so a
// caller never meets a manager without units.
class zphAdManager {
public:
    static zphAdManager& Instance();

    // Creates the units afresh over the current mediation service.
    void Initial();
    // Tests and a phone build put their own service in; the units are made again over it.
    void useMediation(std::unique_ptr<AdMediation> mediation);
    AdMediation& mediation() { return *mediation_; }

    std::string strInterstitialAd = "a6f1c2e9b04d17";
    std::string strRewardAdId = "b8e3d5a0c61f29";

    std::unique_ptr<zphInterstitialAd> Interstitial;
    std::unique_ptr<zphRewardAd> Reward;

    // Seconds of real time since the start of the run after which the first interstitial may show.
    float nextTime = 0;
    // What the manager would print on its on-screen log.
    std::vector<std::string> screenLog;

private:
    zphAdManager();
    void listen();

    std::unique_ptr<AdMediation> mediation_;
};

}  // namespace tb
