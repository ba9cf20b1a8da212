#pragma once

#include <functional>
#include <string>

namespace tb {

class AdMediation;

// Code to run once a rewarded video has paid out. Callers capture weak references, so a
// callback that outlives its scene finds its objects gone and does nothing.
using CommonRewardCallback = std::function<void()>;

// The rewarded-video unit: one pending callback at most; a video that is not ready pays at once.
class zphRewardAd {
public:
    zphRewardAd(AdMediation& mediation, std::string adId);

    bool IsReady() const;
    void Show(CommonRewardCallback callback, const std::string& adSceneId);
    // The service's "reward earned" notification.
    void OnRewardEarned();

    const std::string mStrAdId;

private:
    AdMediation& mediation_;
    CommonRewardCallback mRewardCallback;
};

}  // namespace tb
