// The house-ad network as the units meet it: loads that take their time, fill and failure by
// placement, the fill a test chooses, a full-screen ad's close and end, and notifications that
// wait for the start of a frame.

#include "ads/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// The two placements the full-screen tests use: kVideo for rewarded videos and kInter for
// interstitials. Both get an entry in settings(), and the tests vary only the video's.
constexpr const char* kVideo = "b8e3d5a0c61f29";
constexpr const char* kInter = "a6f1c2e9b04d17";

AdSettings settings(PlacementFill video, bool withCreative = true) {
    AdSettings s;
    s.fill[kVideo] = video;
    s.fill[kInter] = {0.5f, 1, 0};
    s.videoSeconds = 2;
    s.interstitialSeconds = 1;
    s.retrySeconds = 3;
    // Without a creative the list stays empty, and a rewarded load then ends in "no fill" even
    // where the placement's fill is 1.
    if (withCreative) {
        AdCreative c;
        c.name = "card";
        c.formats = {"banner", "interstitial", "rewarded", "native"};
        s.creatives.push_back(c);
    }
    return s;
}

// The network with a log of every notification it delivers, as "event placement".
struct Network {
    HouseAdNetwork net;
    std::vector<std::string> heard;
    double now = 0;

    // The handlers capture this, so a Network has to stay where it was built: copying or moving it
    // would leave them writing to the old object's log.
    explicit Network(AdSettings s) : net(std::move(s)) {
        const std::pair<AdEvent, const char*> events[] = {
            {AdEvent::Loaded, "loaded"},         {AdEvent::LoadFailed, "no fill"},   {AdEvent::Shown, "shown"},
            {AdEvent::Closed, "closed"},         {AdEvent::ShowFailed, "show failed"}, {AdEvent::VideoStarted, "started"},
            {AdEvent::VideoEnded, "ended"},      {AdEvent::VideoFailed, "video failed"}, {AdEvent::RewardEarned, "reward"}};
        // Both formats log under the same names, so an entry tells the event but not which format
        // raised it.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
            for (auto [e, name] : events)
                net.setHandler(f, e, [this, name = std::string(name)](const std::string&) { heard.push_back(name); });
    }
    // One frame of `seconds` real time: the network moves on, then its notifications run.
    void frame(float seconds = 1.f / 60) {
        // The network is given both the running time and the step. Updating before delivering
        // means a load that comes due in this frame is also heard in it.
        now += seconds;
        net.update(now, seconds);
        net.deliver();
    }
    void frames(float seconds) {
        // Time passes in steps of a tenth, so frames(0.6f) carries a load past its 0.5 s latency.
        // frames(0) runs no frame at all, which leaves notifications waiting.
        for (float t = 0; t < seconds; t += 0.1f) frame(0.1f);
    }
};

// The fill mode is static, shared by every network in the process. The destructor puts Settings
// back even when an ASSERT leaves the test early. It doesn't remember the earlier mode, so guards
// don't nest.
struct FillGuard {
    explicit FillGuard(HouseAdNetwork::Fill f) { HouseAdNetwork::setFillMode(f); }
    ~FillGuard() { HouseAdNetwork::setFillMode(HouseAdNetwork::Fill::Settings); }
};

TEST(HouseAdNetwork, AVideoIsReadyAfterItsLatencyOnlyWhereTheSettingsAndTheFillGiveOne) {
    const struct {
        const char* what;
        HouseAdNetwork::Fill fill;
        PlacementFill video;
        bool creative;
        bool readyAtOnce, readyLater;
        std::vector<std::string> heard;
    } cases[] = {
        {"settings: ready after 1.5 s", HouseAdNetwork::Fill::Settings, {1.5f, 1, 0}, true, false, true, {"loaded"}},
        {"settings: no fill", HouseAdNetwork::Fill::Settings, {1.5f, 0, 0}, true, false, false, {"no fill"}},
        {"no creative shows as a rewarded video", HouseAdNetwork::Fill::Settings, {0, 1, 0}, false, false, false, {"no fill"}},
        {"--ads ready: at once", HouseAdNetwork::Fill::Ready, {30, 0, 0}, true, true, true, {"loaded"}},
        {"--ads none: never", HouseAdNetwork::Fill::None, {0, 1, 0}, true, false, false, {"no fill"}},
        {"--ads fail: loads", HouseAdNetwork::Fill::Fail, {30, 0, 0}, true, true, true, {"loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillGuard fill(c.fill);
        Network n(settings(c.video, c.creative));
        n.net.autoLoadRewarded(kVideo);
        // Asked before any frame has run. Ready and Fail load at once despite the 30 s latency and
        // the zero fill, while a 1.5 s latency is still pending here.
        EXPECT_EQ(n.net.rewardedReady(kVideo), c.readyAtOnce);
        EXPECT_TRUE(n.heard.empty()) << "notifications wait for the start of a frame";
        // Two seconds pass the 1.5 s latency but stay short of the 3 in retrySeconds, so each case
        // expects exactly one entry.
        n.frames(2);
        EXPECT_EQ(n.net.rewardedReady(kVideo), c.readyLater);
        EXPECT_EQ(n.heard, c.heard);
    }
}

// The reward comes between "ended" and "closed", and reaching the end isn't enough: the skipped
// video has ended but pays only after close(). Closing after 1 s of the 2 s video gives neither
// "ended" nor "reward".
TEST(HouseAdNetwork, AVideoPaysOnlyWhenWatchedToItsEndAndClosed) {
    const struct {
        const char* what;
        HouseAdNetwork::Fill fill;
        float watch;   // seconds before the player acts
        const char* act;
        std::vector<std::string> heard;
        bool stillOnScreen;
    } cases[] = {
        // With every ad at once, the next video is loaded as soon as one closes.
        {"closed early", HouseAdNetwork::Fill::Ready, 1, "close", {"started", "closed", "loaded"}, false},
        {"watched to the end, then closed", HouseAdNetwork::Fill::Ready, 2.5f, "close",
         {"started", "ended", "reward", "closed", "loaded"}, false},
        {"finished at once", HouseAdNetwork::Fill::Ready, 0, "finish", {"started", "ended", "reward", "closed", "loaded"}, false},
        {"skipped to its end: still on the screen", HouseAdNetwork::Fill::Ready, 0, "skip", {"started", "ended"}, true},
        {"the show fails", HouseAdNetwork::Fill::Fail, 0, "none", {"video failed"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillGuard fill(c.fill);
        Network n(settings({0, 1, 0}));
        n.net.autoLoadRewarded(kVideo);
        // This frame delivers the "loaded" of the first load, so that clearing the log leaves only
        // what follows the show.
        n.frame();
        n.heard.clear();
        n.net.showRewarded(kVideo, {{adkey::Scenario, "x3 reward"}});
        // A watch of 2.5 s outlasts the 2 s video, so "ended" is logged before the close. With 0
        // no frame runs, and "started" is delivered together with the outcome of the act.
        n.frames(c.watch);
        // As a std::string the act is compared by its text rather than by pointer. "none" matches
        // no branch and leaves the ad alone.
        std::string act = c.act;
        if (act == "close") n.net.close();
        if (act == "finish") n.net.finish();
        if (act == "skip") n.net.skipToEnd();
        n.frame();
        EXPECT_EQ(n.heard, c.heard);
        EXPECT_EQ(n.net.presenting() != nullptr, c.stillOnScreen);
        // The log isn't cleared here, so the list expected after the close covers the whole show
        // from "started" on.
        if (c.stillOnScreen) {
            EXPECT_EQ(n.net.presenting()->scenario, "x3 reward");
            n.net.close();
            n.frame();
            EXPECT_EQ(n.heard, (std::vector<std::string>{"started", "ended", "reward", "closed", "loaded"}));
            EXPECT_EQ(std::count(n.heard.begin(), n.heard.end(), "reward"), 1) << "paid once";
        }
    }
}

TEST(HouseAdNetwork, AnInterstitialClosesOnlyOnceItsTimeHasRunAndThenLoadsAgain) {
    FillGuard fill(HouseAdNetwork::Fill::Settings);
    Network n(settings({0, 1, 0}));
    n.net.autoLoadInterstitial(kInter);
    n.frames(0.6f);
    ASSERT_TRUE(n.net.interstitialReady(kInter));
    n.net.showInterstitial(kInter, {{adkey::Scenario, ""}});
    // The refused video is heard as "video failed", between the interstitial's "shown" and
    // "closed", and the interstitial stays up.
    n.net.showRewarded(kVideo, {});   // one full-screen ad at a time
    EXPECT_FALSE(n.net.canClose());
    n.frames(1.1f);
    ASSERT_TRUE(n.net.canClose());
    n.net.close();
    // Checked before the next frame: the following load needs its own 0.5 s, so readiness has to
    // drop first and return only after the frames below.
    EXPECT_FALSE(n.net.interstitialReady(kInter)) << "a shown ad is used up";
    n.frames(0.6f);
    EXPECT_TRUE(n.net.interstitialReady(kInter)) << "auto-load brings the next";
    EXPECT_EQ(n.heard, (std::vector<std::string>{"loaded", "shown", "video failed", "closed", "loaded"}));
}

TEST(HouseAdNetwork, ASecondBannerClientKeepsItsOwnBanners) {
    FillGuard fill(HouseAdNetwork::Fill::Ready);
    AdSettings s = settings({0, 1, 0});
    s.fill["b5c1e07a93d2f4"] = {0, 1, 0};
    s.fill["d0e1f2a3b4c5d6"] = {0, 1, 0};
    HouseAdNetwork net(s);
    // Declared after the network, the client is destroyed before it.
    std::unique_ptr<BannerClient> second = net.newBannerClient();
    net.banner().loadBannerAd("b5c1e07a93d2f4", "");
    second->loadBannerAd("d0e1f2a3b4c5d6", "");
    net.banner().showBannerAd("b5c1e07a93d2f4", BannerPosition::Bottom, "");
    second->showBannerAd("d0e1f2a3b4c5d6", BannerPosition::Top, "");
    // Each client answers only for placements loaded through itself: the same id is "none" to one
    // and "loaded" to the other.
    EXPECT_EQ(net.banner().checkAdStatus("d0e1f2a3b4c5d6"), "none");
    EXPECT_EQ(second->checkAdStatus("d0e1f2a3b4c5d6"), "loaded");
    // The network gathers the shown banners of both clients. Hiding the second's Top banner takes
    // out that one alone, leaving the Bottom banner of the first.
    auto shown = net.shownBanners();
    ASSERT_EQ(shown.size(), 2u);
    second->hideBannerAd("d0e1f2a3b4c5d6");
    shown = net.shownBanners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].position, BannerPosition::Bottom);
}

}  // namespace
}  // namespace tb
