#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tb {

// The boundary to the ad mediation service. A phone build puts the vendor's SDK behind it; the
// desktop build has no ad network at all, so `NoAdMediation` below answers "nothing ready" and
// the game pays rewarded offers at once, as it does on a phone with no video loaded.
class AdMediation {
public:
    using Extras = std::map<std::string, std::string>;
    // Notifications the service sends back, on the main thread.
    struct Listener {
        std::function<void(const std::string& placement)> rewardedLoaded;
        std::function<void(const std::string& placement)> rewardEarned;
        std::function<void(const std::string& placement)> interstitialLoaded;
    };

    virtual ~AdMediation() = default;

    virtual void setListener(Listener listener) { listener_ = std::move(listener); }

    virtual void autoLoadInterstitial(const std::string& placement) = 0;
    virtual bool interstitialReady(const std::string& placement) const = 0;
    virtual void enterInterstitialScenario(const std::string& placement, const std::string& scenario) = 0;
    virtual void showInterstitial(const std::string& placement, const Extras& extras) = 0;

    virtual void autoLoadRewarded(const std::string& placement) = 0;
    virtual bool rewardedReady(const std::string& placement) const = 0;
    virtual void showRewarded(const std::string& placement, const Extras& extras) = 0;

protected:
    Listener listener_;
};

// No network, no ads: nothing is ever ready and nothing is ever shown.
class NoAdMediation final : public AdMediation {
public:
    void autoLoadInterstitial(const std::string&) override {}
    bool interstitialReady(const std::string&) const override { return false; }
    void enterInterstitialScenario(const std::string&, const std::string&) override {}
    void showInterstitial(const std::string&, const Extras&) override {}

    void autoLoadRewarded(const std::string&) override {}
    bool rewardedReady(const std::string&) const override { return false; }
    void showRewarded(const std::string&, const Extras&) override {}
};

}  // namespace tb
