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

// A mediation service whose readiness the test decides, and which remembers what it was asked.
class ScriptedMediation final : public AdMediation {
public:
    bool videoReady = false;
    bool interReady = false;
    std::vector<std::string>* calls;

    explicit ScriptedMediation(std::vector<std::string>& log) : calls(&log) {}

    void autoLoadInterstitial(const std::string& p) override { calls->push_back("autoload inter " + p); }
    bool interstitialReady(const std::string&) const override { return interReady; }
    void enterInterstitialScenario(const std::string&, const std::string& s) override {
        calls->push_back("scenario " + s);
    }
    void showInterstitial(const std::string&, const Extras& e) override {
        calls->push_back("show inter " + e.at("Scenario"));
    }
    void autoLoadRewarded(const std::string& p) override { calls->push_back("autoload rew " + p); }
    bool rewardedReady(const std::string&) const override { return videoReady; }
    void showRewarded(const std::string&, const Extras& e) override {
        calls->push_back("show rew " + e.at("Scenario"));
    }
    void earn(const std::string& placement) { listener_.rewardEarned(placement); }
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

TEST_F(AdUnitsTest, InitialMakesBothUnitsLoadTheirPlacements) {
    zphAdManager& m = zphAdManager::Instance();
    m.Initial();
    EXPECT_EQ(calls, (std::vector<std::string>{"autoload inter " + m.strInterstitialAd,
                                               "autoload rew " + m.strRewardAdId}));
    EXPECT_EQ(m.strRewardAdId.size(), 14u);
    EXPECT_EQ(m.strInterstitialAd.size(), 14u);
}

}  // namespace
}  // namespace tb
