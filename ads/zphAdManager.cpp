/*
 * Builds the ad units over one mediation service and keeps that service alive for as long as the
 * units refer to it. A new service or new identifiers only reach the units when Initial rebuilds
 * them; setMediation parks the old service in retired_, and Initial drops it last.
 */
#include "ads/zphAdManager.h"

#include "ads/AdMediation.h"
#include "ads/AdSettings.h"
#include "ads/SecondBannerAd.h"

#include <chrono>

namespace tb {

namespace {

float realTimeSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

zphAdManager& zphAdManager::Instance() {
    // Made on the first call, and its constructor runs Initial, so nothing reached from there may
    // call Instance() again.
    static zphAdManager manager;
    return manager;
}

zphAdManager::zphAdManager() : mediation_(std::make_unique<NoAdMediation>()) {
    nextTime = realTimeSinceStart();
    Initial();
}

void zphAdManager::Initial() {
    nextTime = realTimeSinceStart() + 5;
    // The second banner's client belongs to the service in use.
    SecondBannerAd::Instance().client = mediation_->newBannerClient();
    Banner = std::make_unique<zphBannerAd>(mediation_->banner(), strBannerAdId);
    Interstitial = std::make_unique<zphInterstitialAd>(*mediation_, strInterstitialAd);
    Reward = std::make_unique<zphRewardAd>(*mediation_, strRewardAdId);
    Native = std::make_unique<zphNativeAd>(*mediation_, strNativeAdId);
    // Its constructor loads through SecondBannerAd's client, so that client has to be set first.
    Banner_Second = std::make_unique<zphBannerAd_Second>(strBanner_SecondAdId);
    // The old units that held references to this service are gone by now.
    retired_.reset();
}

void zphAdManager::setMediation(std::unique_ptr<AdMediation> mediation) {
    retired_ = std::move(mediation_);
    mediation_ = mediation ? std::move(mediation) : std::make_unique<NoAdMediation>();
}

void zphAdManager::useMediation(std::unique_ptr<AdMediation> mediation) {
    setMediation(std::move(mediation));
    Initial();
}

void zphAdManager::usePlacements(const AdPlacements& p) {
    strBannerAdId = p.banner;
    strInterstitialAd = p.interstitial;
    strRewardAdId = p.rewarded;
    strNativeAdId = p.native;
    strBanner_SecondAdId = p.topBanner;
}

}  // namespace tb
