#include "ads/zphRewardAd.h"

#include "ads/AdMediation.h"
#include "ads/GlobalManager.h"

#include <spdlog/spdlog.h>

namespace tb {

zphRewardAd::zphRewardAd(AdMediation& mediation, std::string adId)
    : mStrAdId(std::move(adId)), mediation_(mediation) {
    for (AdEvent e : {AdEvent::LoadFailed, AdEvent::VideoStarted, AdEvent::VideoEnded, AdEvent::VideoFailed,
                      AdEvent::Clicked, AdEvent::Closed})
        mediation_.setHandler(AdFormat::Rewarded, e, [](const std::string&) {});
    mediation_.setHandler(AdFormat::Rewarded, AdEvent::Loaded,
                          [](const std::string&) { GlobalManager::AppendLog("rew开始加载"); });
    // A closed, failed or skipped video sends no reward: its callback stays pending.
    mediation_.setHandler(AdFormat::Rewarded, AdEvent::RewardEarned, [this](const std::string& placement) {
        if (placement == mStrAdId) OnRewardEarned();
    });
    mediation_.autoLoadRewarded(mStrAdId);
}

bool zphRewardAd::IsReady() const { return mediation_.rewardedReady(mStrAdId); }

void zphRewardAd::Show(CommonRewardCallback callback, const std::string& adSceneId) {
    if (IsReady()) {
        // A later Show while a video is up replaces what the player will be paid.
        mRewardCallback = std::move(callback);
        mediation_.showRewarded(mStrAdId, {{adkey::Scenario, adSceneId}});
        spdlog::debug("ShowReward");
        return;
    }
    spdlog::debug("ShowReward,but ad have no prepare");
    if (callback) callback();
}

void zphRewardAd::showWeakly(std::function<bool()> payout, std::string_view what) {
    Show(
        [payout = std::move(payout), name = std::string(what)] {
            if (!payout()) spdlog::debug("rewarded video: {} was paid after its screen had gone; nothing to do", name);
        },
        "");
}

void zphRewardAd::OnRewardEarned() {
    if (!mRewardCallback) return;
    // Cleared before running: the reward may ask for the next video itself.
    CommonRewardCallback pay = std::move(mRewardCallback);
    mRewardCallback = nullptr;
    pay();
}

}  // namespace tb
