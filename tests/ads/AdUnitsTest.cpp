#include "ads/AdMediation.h"
#include "ads/zphAdManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineComponents.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// A banner client that remembers what it was asked, in the service's log.
class ScriptedBannerClient final : public NoBannerClient {
public:
    ScriptedBannerClient(std::vector<std::string>& log, std::string name) : calls(&log), name_(std::move(name)) {}
    void loadBannerAd(const std::string& p, const std::string& extras) override {
        calls->push_back("load " + name_ + " " + p);
        lastExtras = extras;
    }
    void showBannerAd(const std::string& p, BannerPosition pos, const std::string&) override {
        calls->push_back("show " + name_ + " " + p + (pos == BannerPosition::Top ? " top" : " bottom"));
    }
    std::vector<std::string>* calls;
    std::string lastExtras;

private:
    std::string name_;
};

// A mediation service whose readiness the test decides, and which remembers what it was asked.
class ScriptedMediation final : public NoAdMediation {
public:
    bool videoReady = false;
    bool interReady = false;
    bool nativeIsReady = false;
    std::vector<std::string>* calls;
    ScriptedBannerClient bannerClient;
    ScriptedBannerClient* secondClient = nullptr;
    NativeLayout lastLayout;

    explicit ScriptedMediation(std::vector<std::string>& log) : calls(&log), bannerClient(log, "banner") {}

    BannerClient& banner() override { return bannerClient; }
    std::unique_ptr<BannerClient> newBannerClient() override {
        auto c = std::make_unique<ScriptedBannerClient>(*calls, "second banner");
        secondClient = c.get();
        return c;
    }
    void autoLoadInterstitial(const std::string& p) override { calls->push_back("autoload inter " + p); }
    bool interstitialReady(const std::string&) const override { return interReady; }
    void enterInterstitialScenario(const std::string&, const std::string& s) override {
        calls->push_back("scenario " + s);
    }
    void showInterstitial(const std::string&, const AdExtras& e) override {
        calls->push_back("show inter " + e.at("Scenario").get<std::string>());
    }
    void autoLoadRewarded(const std::string& p) override { calls->push_back("autoload rew " + p); }
    bool rewardedReady(const std::string&) const override { return videoReady; }
    void showRewarded(const std::string&, const AdExtras& e) override {
        calls->push_back("show rew " + e.at("Scenario").get<std::string>());
    }
    void loadNative(const std::string& p, const AdExtras&) override { calls->push_back("load native " + p); }
    bool nativeReady(const std::string&) const override { return nativeIsReady; }
    NativeViewId createNativeView(const NativeLayout& layout) override {
        lastLayout = layout;
        return ++views;
    }
    void renderNative(const std::string&, NativeViewId view, const AdExtras& e) override {
        calls->push_back("render native " + std::to_string(view) + " " + e.at("Scenario").get<std::string>());
    }
    void cleanNative(const std::string&, NativeViewId view) override {
        calls->push_back("clean native " + std::to_string(view));
    }
    void earn(const std::string& placement) { notify(AdFormat::Rewarded, AdEvent::RewardEarned, placement); }

    NativeViewId views = 0;
};

class AdUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto m = std::make_unique<ScriptedMediation>(calls);
        mediation = m.get();
        zphAdManager::Instance().useMediation(std::move(m));
        calls.clear();
    }
    void TearDown() override { zphAdManager::Instance().useMediation(nullptr); }

    zphRewardAd& reward() { return *zphAdManager::Instance().Reward; }
    void earn() { mediation->earn(zphAdManager::Instance().strRewardAdId); }

    std::vector<std::string> calls;
    ScriptedMediation* mediation = nullptr;
};

TEST_F(AdUnitsTest, WithNoVideoReadyTheRewardIsPaidBeforeShowReturns) {
    int paid = 0;
    reward().Show([&] { ++paid; }, "");
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(calls.empty()) << "nothing may be shown";
    earn();  // a stray notification later must not pay again
    EXPECT_EQ(paid, 1);
}

TEST_F(AdUnitsTest, AReadyVideoPaysOnlyTheLastCallbackOnceWhenEarned) {
    mediation->videoReady = true;
    int first = 0, second = 0;
    reward().Show([&] { ++first; }, "spin");
    reward().Show([&] { ++second; }, "");
    EXPECT_EQ(first + second, 0) << "nothing is paid before the video has paid out";
    earn();
    earn();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"show rew spin", "show rew "}));
}

TEST_F(AdUnitsTest, ARewardMayAskForTheNextVideo) {
    mediation->videoReady = true;
    int paid = 0;
    reward().Show(
        [&] {
            ++paid;
            reward().Show([&] { paid += 10; }, "again");
        },
        "");
    earn();
    EXPECT_EQ(paid, 1);
    earn();
    EXPECT_EQ(paid, 11);
}

TEST_F(AdUnitsTest, AnEarnedRewardForAnotherPlacementPaysNothing) {
    mediation->videoReady = true;
    int paid = 0;
    reward().Show([&] { ++paid; }, "");
    mediation->earn("some other placement");
    EXPECT_EQ(paid, 0);
}

// A screen's payout holds the screen weakly: a video that closes after its scene has gone pays
// nothing, whether or not a video was ready.
TEST_F(AdUnitsTest, AScreensPayoutRunsOnItOnlyWhileItIsThere) {
    registerEngineComponents(TypeRegistry::global());
    const struct {
        bool ready;
        bool goneBeforePaid;
        int paid;
    } cases[] = {{false, false, 1}, {true, false, 1}, {true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ready " + std::to_string(c.ready) + ", gone " + std::to_string(c.goneBeforePaid));
        test::TestWorld tw;
        World& world = tw.start();
        Object& screen = world.CreateObject("Screen");
        auto* owner = screen.AddComponent<TextMesh>();
        mediation->videoReady = c.ready;
        int paid = 0;
        reward().ShowFor<TextMesh>(
            *owner,
            [&](TextMesh& t) {
                EXPECT_EQ(&t.gameObject(), world.Find("Screen"));
                ++paid;
            },
            "the test's payout");
        if (c.goneBeforePaid) {
            world.Destroy(&screen);
            tw.frames(1);
        }
        earn();
        earn();
        EXPECT_EQ(paid, c.paid);
    }
}

TEST_F(AdUnitsTest, TheInterstitialShowsOnlyWhenReady) {
    struct Case {
        bool ready;
        std::vector<std::string> expected;
    } cases[] = {
        {false, {}},
        {true, {"scenario menu", "show inter menu"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        mediation->interReady = c.ready;
        zphAdManager::Instance().Interstitial->Show("menu");
        EXPECT_EQ(calls, c.expected) << "ready " << c.ready;
    }
}

TEST_F(AdUnitsTest, InitialMakesTheFiveUnitsLoadTheirPlacementsInOrder) {
    zphAdManager& m = zphAdManager::Instance();
    m.strBanner_SecondAdId = "d0e1f2a3b4c5d6";
    m.Initial();
    EXPECT_EQ(calls, (std::vector<std::string>{"load banner " + m.strBannerAdId, "autoload inter " + m.strInterstitialAd,
                                               "autoload rew " + m.strRewardAdId, "load native " + m.strNativeAdId,
                                               "load second banner d0e1f2a3b4c5d6"}));
    for (const std::string* id : {&m.strBannerAdId, &m.strInterstitialAd, &m.strRewardAdId, &m.strNativeAdId})
        EXPECT_EQ(id->size(), 14u) << *id;
    m.strBanner_SecondAdId.clear();
}

}  // namespace
}  // namespace tb
