/*
 * Drives the ad units behind zphAdManager against a scripted mediation service and compares the
 * requests they make. The fixture hands the service to the manager, which then owns it; the
 * service and its banner clients write their requests as lines into one shared log, so order
 * counts as well as content. Flags decide what is ready, and a video pays when the test itself
 * sends the earned notification. Later tests put triggers and native holders on objects in a small
 * world and reach the same log through presses and activations. The manager is one instance shared
 * by the tests, so the fixture swaps the service around each of them.
 */
#include "ads/AdMediation.h"
#include "ads/AdEventControl.h"
#include "ads/SecondBannerAd.h"
#include "ads/placementManager.h"
#include "ads/zphNativeAdControl.h"
#include "ads/zphAdManager.h"
#include "engine/ui/UiButton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineComponents.h"
#include "game/GameComponents.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tb {
namespace {

// A banner client that remembers what it was asked, in the service's log.
class ScriptedBannerClient final : public NoBannerClient {
public:
    // Keeps a pointer to the log, which must outlive the client. The name tells the main banner's
    // lines from the second banner's.
    ScriptedBannerClient(std::vector<std::string>& log, std::string name) : calls(&log), name_(std::move(name)) {}
    // The extras are kept apart from the log, so tests that compare requests need not spell them
    // out.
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
    // All three start false: a test that sets nothing sees a service with no ad to show.
    bool videoReady = false;
    bool interReady = false;
    bool nativeIsReady = false;
    std::vector<std::string>* calls;
    ScriptedBannerClient bannerClient;
    // Points at the client given out by newBannerClient, which its receiver owns, so it is valid
    // only as long as that owner keeps it; null until one is made.
    ScriptedBannerClient* secondClient = nullptr;
    NativeLayout lastLayout;

    explicit ScriptedMediation(std::vector<std::string>& log) : calls(&log), bannerClient(log, "banner") {}

    BannerClient& banner() override { return bannerClient; }
    // The plain pointer is taken before ownership leaves. A further call would point secondClient
    // at the newer client.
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
    // at() throws when the extras carry no "Scenario", so a show without one fails the test rather
    // than logging a blank.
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
    // Numbers start at 1, which leaves 0 to mean that no view is held. The number goes on rising
    // for the service's whole life, so a log line tells which showing it belongs to.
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
    // Sends the notification whatever the readiness flags say and whether or not a video was asked
    // for, which lets tests send stray and repeated ones.
    void earn(const std::string& placement) { notify(AdFormat::Rewarded, AdEvent::RewardEarned, placement); }

    NativeViewId views = 0;
};

class AdUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto m = std::make_unique<ScriptedMediation>(calls);
        // Taken before the move below; from then on the manager owns the service and this pointer
        // only borrows it.
        mediation = m.get();
        zphAdManager::Instance().useMediation(std::move(m));
        // Drops whatever the handover itself logged, so a test can compare the log from its first
        // line.
        calls.clear();
    }
    // Takes the service away while the log still exists: the service and its clients write to it
    // through a pointer.
    void TearDown() override { zphAdManager::Instance().useMediation(nullptr); }

    zphRewardAd& reward() { return *zphAdManager::Instance().Reward; }
    // Uses the manager's own identifier, because a notification for a different placement pays
    // nothing.
    void earn() { mediation->earn(zphAdManager::Instance().strRewardAdId); }

    std::vector<std::string> calls;
    ScriptedMediation* mediation = nullptr;
};

// Show runs the callback inside its own call here, so a caller must be ready for its payout to
// happen before the line after Show.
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
    // Replaces the callback still waiting, yet the service is asked for both videos. The first
    // callback is lost, not queued, and the second earn finds nothing left to pay.
    reward().Show([&] { ++second; }, "");
    EXPECT_EQ(first + second, 0) << "nothing is paid before the video has paid out";
    earn();
    earn();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"show rew spin", "show rew "}));
}

// The callback asks for a new video while it is itself being run. That works only if the waiting
// callback is taken out of its place before it is called; clearing the place afterwards would wipe
// the new one. The count shows it: 1 after the first earn, 1 + 10 = 11 after the second.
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

// The callback stays unpaid although a video was asked for: the notification's placement has to
// match the rewarded unit's.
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
                // The payout is handed the live component, on the very object the world finds by
                // that name.
                EXPECT_EQ(&t.gameObject(), world.Find("Screen"));
                ++paid;
            },
            "the test's payout");
        if (c.goneBeforePaid) {
            world.Destroy(&screen);
            // Gives the destroy a frame to take effect before the video pays.
            tw.frames(1);
        }
        // Sent twice and in every case, even when the payout has already run at once, so a second
        // payment would show as 2.
        earn();
        earn();
        EXPECT_EQ(paid, c.paid);
    }
}

// When nothing is ready, not even the scenario is reported to the service; when an ad is ready,
// the scenario goes out before the show.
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
    // Has to be set before Initial, which reads it for the last of the five loads. The manager
    // outlives the test, so the identifier is emptied again at the end.
    m.strBanner_SecondAdId = "d0e1f2a3b4c5d6";
    m.Initial();
    EXPECT_EQ(calls, (std::vector<std::string>{"load banner " + m.strBannerAdId, "autoload inter " + m.strInterstitialAd,
                                               "autoload rew " + m.strRewardAdId, "load native " + m.strNativeAdId,
                                               "load second banner d0e1f2a3b4c5d6"}));
    // 14 is also the length the settings reader holds identifiers to: one of 13 characters is
    // reported there as a mistake.
    for (const std::string* id : {&m.strBannerAdId, &m.strInterstitialAd, &m.strRewardAdId, &m.strNativeAdId})
        EXPECT_EQ(id->size(), 14u) << *id;
    m.strBanner_SecondAdId.clear();
}


// The layout the native unit hands over: a 1080-pixel-wide design scaled by the width over 1080,
// rounded to two decimals with halves to even, products truncated.
TEST(NativeLayout, ScalesTheDesignByTheScreensWidth) {
    // Worked for 720 x 1280, s = 0.67: the container is 900s = 603 by 600s = 402, the image 720s -
    // 20 = 462 (482.4 cut to 482 first) by 300s - 10 = 191, the button's height 90s = 60 (from
    // 60.3). The container's y follows the height alone: half of it plus 150, so 640 + 150 = 790.
    const struct {
        int width, height;
        // Nothing is held above zero: on the 27-pixel width the image's 14.4 is cut to 14, and 14
        // - 20 gives -6. Subtracting before cutting would give -5.
        int containerW, containerH, containerY, imageW, imageH, ctaH;
    } cases[] = {
        {1080, 1920, 900, 600, 1110, 700, 290, 90},
        {720, 1280, 603, 402, 790, 462, 191, 60},     // s = 0.67
        {1280, 720, 1071, 714, 510, 836, 347, 107},   // s = 1.19
        {27, 100, 18, 12, 200, -6, -4, 1},            // 0.025 rounds to the even 0.02
        {81, 100, 72, 48, 200, 37, 14, 7},            // 0.075 rounds to the even 0.08
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        NativeLayout l = zphNativeAd::layoutFor(c.width, c.height);
        EXPECT_EQ(l.container, (NativeElement{100, c.containerY, c.containerW, c.containerH, "#ffffff", "#000000", 17}));
        EXPECT_EQ(l.mainImage.width, c.imageW);
        EXPECT_EQ(l.mainImage.height, c.imageH);
        // The button spans the container's width, and its own offset of 390 does not scale.
        EXPECT_EQ(l.callToAction, (NativeElement{0, 390, c.containerW, c.ctaH, "#ff21bcab", "#ffffff", 17}));
        EXPECT_EQ(l.description, (NativeElement{180, 300, 700, 140, "#ffffff", "#777777", 10})) << "not scaled";
        EXPECT_TRUE(l.usesPixel);
    }
}

TEST_F(AdUnitsTest, TheNativeUnitShowsOnlyWhatIsLoadedAndCleansOnlyWhatItHolds) {
    zphNativeAd& native = *zphAdManager::Instance().Native;
    native.Clean();
    EXPECT_TRUE(calls.empty()) << "no view held: nothing cleaned, nothing loaded";
    native.showNative("exit");
    EXPECT_TRUE(calls.empty()) << "nothing loaded: nothing shown";
    mediation->nativeIsReady = true;
    native.showNative("exit");
    native.Clean();
    const std::string& id = zphAdManager::Instance().strNativeAdId;
    // Cleaning asks for the next native ad straight away, so the log ends with a load for the
    // unit's placement, not for the scenario that was shown.
    EXPECT_EQ(calls, (std::vector<std::string>{"render native 1 exit", "clean native 1", "load native " + id}));
    EXPECT_EQ(native.mNativeAdView, 0u);
}

TEST_F(AdUnitsTest, TheSecondBannerGetsItsSizeAsTextBesideTheStruct) {
    SecondBannerAd& second = SecondBannerAd::Instance();
    // The rest of the test reads lastExtras from the scripted client, so it stops here if the unit
    // talks to a different one.
    ASSERT_EQ(second.client.get(), mediation->secondClient) << "its own client, from the service's factory";
    const AdExtras size = {{"width", 1280}, {"height", 100}, {adkey::UsesPixel, true}};
    // From a size struct of 1280 by 100 the unit adds the text "1280x100" and copies the struct's
    // pixel flag to the top level. When the caller has given a text, that text wins and nothing is
    // added, the pixel flag included. Extras without a size struct pass through as they are.
    const struct {
        const char* what;
        std::optional<AdExtras> pairs;
        std::string sent;
    } cases[] = {
        {"a size struct only", AdExtras{{adkey::BannerSize, size}},
         AdExtras{{adkey::BannerSize, size}, {adkey::BannerSizeText, "1280x100"}, {adkey::UsesPixel, true}}.dump()},
        {"the text given already", AdExtras{{adkey::BannerSize, size}, {adkey::BannerSizeText, "320x50"}},
         AdExtras{{adkey::BannerSize, size}, {adkey::BannerSizeText, "320x50"}}.dump()},
        {"no size", AdExtras{{adkey::AdaptiveWidth, 1280}}, AdExtras{{adkey::AdaptiveWidth, 1280}}.dump()},
        {"no extras", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null pointer for the extras reaches the client as an empty string, not as an empty
        // JSON object.
        second.loadBannerAd("d0e1f2a3b4c5d6", c.pairs ? &*c.pairs : nullptr);
        EXPECT_EQ(mediation->secondClient->lastExtras, c.sent);
    }
}

// A button in a world of its own whose own job counts its runs in `ran`, taken over by a
// "button click" trigger for `type` (its Start has run).
struct TriggeredButton {
    test::TestWorld tw;
    UiButton* ui = nullptr;
    int ran = 0;
    // The button's own listener goes in before the trigger's Start runs, since Start takes over
    // what the button holds at that moment. The trigger's fields are likewise filled in before
    // that frame.
    TriggeredButton(EAdType type, bool on, const std::string& scenario = "") {
        World& world = tw.start();
        Object& button = world.CreateObject("b_offer");
        ui = button.AddComponent<UiButton>();
        // Captures this, so the struct has to stay where it was built for as long as the button
        // can be pressed.
        ui->listeners.push_back([this] { ++ran; });
        auto* trigger = button.AddComponent<AdEventControl>();
        trigger->_on = on;
        trigger->_adType = type;
        trigger->_adTriggerType = EAdTriggerType::ButtonClick;
        trigger->_adSceneId = scenario;
        tw.frames(1);   // its Start takes the button over
    }
};

// A "button click" trigger takes the button over: its press shows the ad, and a rewarded
// trigger gives the button its own job back only when the video pays.
TEST_F(AdUnitsTest, AButtonsRewardedTriggerRunsTheButtonsOwnActionsOnlyWhenTheVideoPays) {
    registerGameComponents(TypeRegistry::global());
    // A video closed early is played by sending no notification: the button's job then does not
    // run, neither at the press nor later.
    const struct {
        const char* what;
        bool on;
        bool videoReady;
        bool earned;
        int ranBeforeEarning, ranAfter;
    } cases[] = {
        {"no video ready: at once", true, false, false, 1, 1},
        {"the video pays", true, true, true, 0, 1},
        {"the video is closed early", true, true, false, 0, 0},
        {"a trigger that is off leaves the button alone", false, true, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TriggeredButton b(EAdType::Reward, c.on);
        // Set after the trigger has taken the button over but before the press: what counts is
        // whether a video is ready when the button is clicked.
        mediation->videoReady = c.videoReady;
        calls.clear();
        b.ui->Click();
        EXPECT_EQ(b.ran, c.ranBeforeEarning);
        // The service is asked for a video only if the trigger is on and one is ready; in the
        // other cases the job runs without any request.
        EXPECT_EQ(calls.empty(), !c.on || !c.videoReady);
        if (c.earned) earn();
        EXPECT_EQ(b.ran, c.ranAfter);
    }
}


// A scene's AdManager puts each entry on its object (kinds by name or by number): an "object awake"
// trigger shows its ad once before the object's first frame and again on each later activation; a
// native trigger cleans its ad when its object goes inactive; a trigger that is off shows nothing.
TEST_F(AdUnitsTest, ASceneTriggerShowsItsAdOnItsObjectsActivationsAndANativeOneCleansOnDeactivation) {
    registerGameComponents(TypeRegistry::global());
    test::TestWorld tw;
    // Several entries leave out "_adTriggerType" and still fire on activation, and those without
    // "_on" are on, so both defaults are exercised. The numbers 1 and 3 give a native ad and a
    // rewarded video, as the expected requests show. "hidden" starts inactive and must stay out of
    // the first frame's log.
    tw.write("scenes/S.json", R"({"scene": "S", "objects": [
        {"name": "banner"}, {"name": "native"}, {"name": "inter"}, {"name": "video"}, {"name": "top"}, {"name": "off"},
        {"name": "hidden", "active": false},
        {"name": "ads", "components": [{"type": "AdManager", "AdCollection": [
          {"_adType": "Banner", "_adTriggerType": "ObjectAwake", "_triggerObject": "banner"},
          {"_adType": 1, "_adTriggerType": 0, "_triggerObject": "native", "_adSceneId": "n0n1n2n3n4n5n6"},
          {"_adType": "Interstitial", "_triggerObject": "inter", "_adSceneId": "i0i1i2i3i4i5i6"},
          {"_adType": 3, "_triggerObject": "video", "_adSceneId": "v0v1v2v3v4v5v6"},
          {"_adType": "Banner_Second", "_triggerObject": "top"},
          {"_on": false, "_adType": "Interstitial", "_triggerObject": "off", "_adSceneId": "o0o1o2o3o4o5o6"},
          {"_adType": "Reward", "_triggerObject": "hidden", "_adSceneId": "h0h1h2h3h4h5h6"}]}]}]})");
    mediation->videoReady = mediation->interReady = mediation->nativeIsReady = true;
    auto prefs = PrefStore::inMemory();
    Random random(3);
    World& w = tw.startScene("S", prefs.get(), &random);
    const zphAdManager& ads = zphAdManager::Instance();
    // The rows follow the order of the scene's entries, because the first frame's log is compared
    // with them joined together. A "#" stands for the native view's number, filled in later.
    const struct {
        const char* object;
        std::vector<std::string> shown;   // what one showing asks of the service
        std::vector<std::string> cleaned; // what a deactivation asks
    } cases[] = {
        {"banner", {"show banner " + ads.strBannerAdId + " bottom"}, {}},
        {"native", {"render native # n0n1n2n3n4n5n6"}, {"clean native #", "load native " + ads.strNativeAdId}},
        {"inter", {"scenario i0i1i2i3i4i5i6", "show inter i0i1i2i3i4i5i6"}, {}},
        {"video", {"show rew v0v1v2v3v4v5v6"}, {}},
        {"top", {"show second banner " + ads.strBanner_SecondAdId + " top"}, {}},
        {"off", {}, {}},
    };
    // The native view's number is the service's count of views made so far.
    auto withView = [&](std::vector<std::string> v) {
        for (std::string& line : v)
            if (auto at = line.find('#'); at != std::string::npos) line.replace(at, 1, std::to_string(mediation->views));
        return v;
    };
    std::vector<std::string> first;
    // The expected lines are put together after this frame, since the native view's number is
    // known only once the view has been made.
    tw.frames(1);
    for (const auto& c : cases)
        for (const std::string& line : withView(c.shown)) first.push_back(line);
    EXPECT_EQ(calls, first) << "each trigger shows once, in the order of the entries";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        Object* o = w.Find(c.object);
        ASSERT_TRUE(o);
        calls.clear();
        // A clean names the view on show, 1 the first time round. Activating again makes view 2,
        // so the line for the new showing is filled in after SetActive(true), not here.
        auto cleaned = withView(c.cleaned);
        o->SetActive(false);
        EXPECT_EQ(calls, cleaned);
        calls.clear();
        o->SetActive(true);
        EXPECT_EQ(calls, withView(c.shown));
        calls.clear();
        tw.frames(1);
        EXPECT_TRUE(calls.empty()) << "a frame without an activation shows nothing";
    }
    // A trigger whose object starts inactive shows once when the object is first activated.
    calls.clear();
    w.FindAny("hidden")->SetActive(true);
    // Two frames follow the activation, so a trigger that fired both on activation and on its
    // first frame would log twice.
    tw.frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"show rew h0h1h2h3h4h5h6"}));
}

// A button taken over by a trigger for any ad but a rewarded video shows the ad on each press and
// no longer does its own job.
TEST_F(AdUnitsTest, AButtonsTriggerForAnyOtherAdShowsItInsteadOfTheButtonsOwnJob) {
    registerGameComponents(TypeRegistry::global());
    mediation->interReady = mediation->nativeIsReady = true;
    const zphAdManager& ads = zphAdManager::Instance();
    // Just the start of the line is matched: a native showing also carries a view number and the
    // scenario.
    const struct {
        EAdType type;
        std::string shown;
    } cases[] = {
        {EAdType::Banner, "show banner " + ads.strBannerAdId + " bottom"},
        {EAdType::Native, "render native"},
        {EAdType::Interstitial, "show inter s0s1s2s3s4s5s6"},
        {EAdType::Banner_Second, "show second banner " + ads.strBanner_SecondAdId + " top"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        calls.clear();
        TriggeredButton b(c.type, true, "s0s1s2s3s4s5s6");
        EXPECT_TRUE(calls.empty()) << "nothing is shown before a press";
        // Pressed twice to show that the takeover lasts: the second press shows the ad again, and
        // the button's own job has still not run.
        for (int press = 1; press <= 2; ++press) {
            calls.clear();
            b.ui->Click();
            EXPECT_EQ(b.ran, 0);
            ASSERT_FALSE(calls.empty());
            // The last line is the showing itself; an interstitial logs its scenario before it.
            EXPECT_EQ(calls.back().substr(0, c.shown.size()), c.shown);
        }
    }
}

// The native holders: the one that became active last owns the one native ad, and whichever goes
// inactive cleans what is held. A holder's screen kind picks its scenario from the settings; with
// none read the empty identifier is passed on unchanged.
TEST_F(AdUnitsTest, TheLastNativeHolderToBecomeActiveOwnsTheAdAndAnyThatGoesInactiveCleansIt) {
    registerGameComponents(TypeRegistry::global());
    mediation->nativeIsReady = true;
    test::TestWorld tw;
    World& world = tw.start();
    Object& result = world.CreateObject("result");
    // Switched off before its holder is added, so no ad is shown while the test is being set up
    // and the steps below make the first activation.
    result.SetActive(false);
    auto* place = result.AddComponent<placementManager>();
    place->type = PLACETYPE::PLACETYPE_MenuComplete;
    Object& dialog = world.CreateObject("dialog");
    dialog.SetActive(false);
    dialog.AddComponent<zphNativeAdControl>()->strSceneId = "e0e1e2e3e4e5e6";
    tw.frames(1);
    const std::string load = "load native " + zphAdManager::Instance().strNativeAdId;
    // The dialog takes the ad over with view 2, and view 1 is not cleaned at that point. The
    // result screen going off then cleans view 2, the view held, although the dialog made it. So
    // the dialog finds nothing to clean when it goes off itself, and logs nothing. Shown again, it
    // gets view 3 and cleans that one.
    const struct {
        Object* object;
        bool active;
        std::vector<std::string> expected;
    } steps[] = {
        {&result, true, {"render native 1 "}},
        {&dialog, true, {"render native 2 e0e1e2e3e4e5e6"}},
        {&result, false, {"clean native 2", load}},
        {&dialog, false, {}},
        {&dialog, true, {"render native 3 e0e1e2e3e4e5e6"}},
        {&dialog, false, {"clean native 3", load}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.object->name() + (s.active ? " on" : " off"));
        calls.clear();
        s.object->SetActive(s.active);
        EXPECT_EQ(calls, s.expected);
    }
}

}  // namespace
}  // namespace tb
