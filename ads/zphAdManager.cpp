#include "ads/zphAdManager.h"

#include "ads/AdMediation.h"

#include <chrono>

namespace tb {

namespace {

float realTimeSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

zphAdManager& zphAdManager::Instance() {
    static zphAdManager manager;
    return manager;
}

zphAdManager::zphAdManager() : mediation_(std::make_unique<NoAdMediation>()) {
    Initial();
}

void zphAdManager::Initial() {
    nextTime = realTimeSinceStart() + 5;
    listen();
    Interstitial = std::make_unique<zphInterstitialAd>(*mediation_, strInterstitialAd);
    Reward = std::make_unique<zphRewardAd>(*mediation_, strRewardAdId);
}

void zphAdManager::useMediation(std::unique_ptr<AdMediation> mediation) {
    mediation_ = mediation ? std::move(mediation) : std::make_unique<NoAdMediation>();
    Initial();
}

void zphAdManager::listen() {
    AdMediation::Listener listener;
    listener.rewardedLoaded = [this](const std::string&) { screenLog.emplace_back("rew开始加载"); };
    listener.interstitialLoaded = [this](const std::string&) { screenLog.emplace_back("insert开始加载"); };
    listener.rewardEarned = [this](const std::string& placement) {
        if (Reward && placement == Reward->mStrAdId) Reward->OnRewardEarned();
    };
    mediation_->setListener(std::move(listener));
}

}  // namespace tb
