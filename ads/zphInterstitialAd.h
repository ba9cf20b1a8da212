#pragma once

#include <string>

namespace tb {

class AdMediation;

// The full-screen ad between screens. When nothing is loaded it shows nothing and remembers nothing.
class zphInterstitialAd {
public:
    zphInterstitialAd(AdMediation& mediation, std::string adId);

    bool IsReady() const;
    void Show(const std::string& strSceneId);

    const std::string mStrAdId;

private:
    AdMediation& mediation_;
};

}  // namespace tb
