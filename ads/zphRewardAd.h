#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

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
    // How a screen or a battle offers a video: the payout runs on `owner` (a component) when the
    // video pays, or at once when none is ready - but only while `owner` still exists. A video may
    // close after its scene has gone; then nothing is paid and a debug line names `what`.
    //     zphAdManager::Instance().Reward->ShowFor(*this, [](Menu& m) { m.doSpin(); }, "the paid spin");
    template <class T> void ShowFor(T& owner, std::function<void(T&)> payout, std::string_view what) {
        Ref<T> weak(&owner);
        showWeakly(
            [weak, payout = std::move(payout)] {
                T* alive = weak.get();
                if (alive) payout(*alive);
                return alive != nullptr;
            },
            what);
    }
    // The service's "reward earned" notification.
    void OnRewardEarned();

    const std::string mStrAdId;

private:
    // Runs `payout` as the video's reward; it answers whether its owner was still there.
    void showWeakly(std::function<bool()> payout, std::string_view what);

    AdMediation& mediation_;
    CommonRewardCallback mRewardCallback;
};

}  // namespace tb
