#pragma once

#include "ads/AdMediation.h"
#include "ads/AdSettings.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class HouseBannerClient;

// The desktop side of the mediation seam: an ad network of the game's own that serves its own
// promotional cards (content/ads/) with the load latency, fill and failure the settings give each
// placement. It keeps the state the screen shows (HouseAdView draws it and hands it the player's
// taps); its notifications wait in a queue until deliver(), which the view calls at the start of a
// frame, so they reach the game's handlers on the main thread at one fixed point.
class HouseAdNetwork final : public AdMediation {
public:
    // What the network answers, for tests and automated runs (--ads, the "ads" command):
    // Settings as the settings say; Ready: every load brings an ad at once and every show plays;
    // None: no load ever brings an ad (no fill); Fail: ads load, but every show fails.
    enum class Fill { Settings, Ready, None, Fail };
    static void setFillMode(Fill fill);
    static Fill fillMode();
    static std::optional<Fill> parseFill(std::string_view name);
    static const char* fillName(Fill fill);
    // The network in use, if one is (the global manager made it); null otherwise.
    static HouseAdNetwork* current();

    // seed: its own random generator for fill and failure, so ads never change a battle's draws.
    explicit HouseAdNetwork(AdSettings settings, uint64_t seed = 1);
    ~HouseAdNetwork() override;

    // --- the frame: loads due by `now` (seconds of real time) finish, the full-screen ad plays on
    // for `dt` real seconds; then the waiting notifications run, in the order they were made.
    void update(double now, float dt);
    void deliver();

    // --- the full-screen ad on the screen
    struct Presentation {
        AdFormat format = AdFormat::Interstitial;
        std::string placement, scenario;
        const AdCreative* creative = nullptr;
        float elapsed = 0, length = 0;   // seconds of real time; the close control or the reward waits for length
        bool earned = false;             // a rewarded video watched to its end
    };
    const Presentation* presenting() const { return presentation_ ? &*presentation_ : nullptr; }
    // An interstitial may be closed once its time has run; a rewarded video at any time, paying
    // only when it was watched to the end.
    bool canClose() const;
    void close();
    // Plays the rest at once and closes it, as a player who watched to the end.
    void finish();
    // Plays the rest at once and stays on the screen, its close control ready.
    void skipToEnd();
    void click();

    // --- the banners and native ads on the screen
    struct ShownBanner {
        std::string placement;
        BannerPosition position = BannerPosition::Bottom;
        std::optional<AdRect> rect;
        const AdCreative* creative = nullptr;   // null until loaded
    };
    std::vector<ShownBanner> shownBanners() const;
    void clickBanner(const std::string& placement);
    struct ShownNative {
        NativeLayout layout;
        const AdCreative* creative = nullptr;
    };
    std::vector<ShownNative> shownNatives() const;

    const AdSettings& settings() const { return settings_; }
    // The protocol's view: the fill, what is ready, what is on the screen.
    nlohmann::json state() const;

    // --- AdMediation
    BannerClient& banner() override;
    std::unique_ptr<BannerClient> newBannerClient() override;
    void autoLoadInterstitial(const std::string& placement) override;
    bool interstitialReady(const std::string& placement) const override;
    void enterInterstitialScenario(const std::string& placement, const std::string& scenario) override;
    void showInterstitial(const std::string& placement, const AdExtras& extras) override;
    void autoLoadRewarded(const std::string& placement) override;
    bool rewardedReady(const std::string& placement) const override;
    void showRewarded(const std::string& placement, const AdExtras& extras) override;
    void loadNative(const std::string& placement, const AdExtras& extras) override;
    bool nativeReady(const std::string& placement) const override;
    NativeViewId createNativeView(const NativeLayout& layout) override;
    void renderNative(const std::string& placement, NativeViewId view, const AdExtras& extras) override;
    void cleanNative(const std::string& placement, NativeViewId view) override;

private:
    friend class HouseBannerClient;
    // One loadable ad: a placement of one front end (or of one banner client).
    struct Slot {
        enum State { Idle, Loading, Ready, NoFill } state = Idle;
        double due = 0;        // when the load finishes, or (NoFill, auto-load) when it starts again
        bool autoLoad = false;
        const AdCreative* creative = nullptr;
    };
    using Notify = std::function<void()>;
    using SlotKey = std::pair<std::string, std::string>;   // front end ("interstitial", "banner#2", ...), placement

    Slot& slot(const std::string& frontEnd, const std::string& placement) { return slots_[{frontEnd, placement}]; }
    const Slot* findSlot(const std::string& frontEnd, const std::string& placement) const;
    void autoLoad(const std::string& frontEnd, const std::string& placement);
    bool ready(const std::string& frontEnd, const std::string& placement) const;
    static std::string formatOf(const std::string& frontEnd);
    void startLoad(const SlotKey& key, Slot& s);
    void finishLoad(const SlotKey& key, Slot& s);
    const AdCreative* nextCreative(const std::string& format);
    bool showFails(const std::string& placement);
    void queue(Notify n) { pending_.push_back(std::move(n)); }
    void queueFormat(AdFormat format, AdEvent event, const std::string& placement);
    void queueBanner(const std::string& frontEnd, AdEvent event, const std::string& placement);
    void present(AdFormat format, const std::string& frontEnd, const std::string& placement, const AdExtras& extras);
    void applyFill();

    AdSettings settings_;
    std::mt19937_64 random_;
    double now_ = 0;
    std::map<SlotKey, Slot> slots_;
    std::deque<Notify> pending_;
    std::optional<Presentation> presentation_;
    std::map<std::string, size_t> rotation_;   // next creative of each format
    std::unique_ptr<HouseBannerClient> banner_;
    std::vector<HouseBannerClient*> clients_;
    int nextClient_ = 0;
    struct NativeView {
        NativeLayout layout;
        const AdCreative* creative = nullptr;
    };
    std::map<NativeViewId, NativeView> views_;
    NativeViewId nextView_ = 0;
};

// A banner client of the house network: its banners are its own.
class HouseBannerClient final : public BannerClient {
public:
    HouseBannerClient(HouseAdNetwork& network, std::string name);
    ~HouseBannerClient() override;

    void setHandler(AdEvent event, AdHandler handler) override { handlers_[event] = std::move(handler); }
    void loadBannerAd(const std::string& placement, const std::string& extrasJson) override;
    std::string checkAdStatus(const std::string& placement) override;
    std::string getValidAdCaches(const std::string& placement) override;
    void showBannerAd(const std::string& placement, const AdRect& rect, const std::string& extrasJson) override;
    void showBannerAd(const std::string& placement, BannerPosition position, const std::string& extrasJson) override;
    void hideBannerAd(const std::string& placement) override;
    void cleanBannerAd(const std::string& placement) override;

private:
    friend class HouseAdNetwork;
    HouseAdNetwork* network_;
    std::string name_;   // its front-end name in the network's slots ("banner#1")
    std::map<AdEvent, AdHandler> handlers_;
    struct Placed {
        BannerPosition position = BannerPosition::Bottom;
        std::optional<AdRect> rect;
    };
    std::map<std::string, Placed> shown_;
};

}  // namespace tb
