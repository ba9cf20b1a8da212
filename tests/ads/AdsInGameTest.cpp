// The ads as a player meets them: the shipped content from the launch scene on, the house-ad
// network's fill chosen as --ads would, and the automation protocol's taps, keys and "ads" command.

#include "ads/GlobalManager.h"
#include "ads/HouseAdNetwork.h"
#include "ads/SecondBannerAd.h"
#include "ads/ads_go.h"
#include "ads/zphAdManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiButton.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using json = nlohmann::json;

namespace tb {
namespace {

// A run from the launch scene with the network answering `fill`; the profile keys are written
// before the launch scene loads, as a previous run would have left them.
struct AdsGame : test::ProtocolSession {
    explicit AdsGame(HouseAdNetwork::Fill fill, const std::vector<std::pair<std::string, json>>& keys = {}) {
        HouseAdNetwork::setFillMode(fill);
        // Today's daily payout and calendar step were taken already: no panel opens over the menu.
        send(R"({"cmd":"clock","set":"2026-12-22T10:00:00"})");
        send(R"({"cmd":"pref","key":"dailyRew5","int":22})");
        send(R"({"cmd":"pref","key":"weekDay4","int":22})");
        for (auto& [k, v] : keys) send(json{{"cmd", "pref"}, {"key", k}, {v.is_string() ? "text" : "int", v}}.dump());
        send(R"({"cmd":"load","scene":"Launch"})");
        step(3);
    }
    ~AdsGame() { HouseAdNetwork::setFillMode(HouseAdNetwork::Fill::Settings); }

    json step(int frames) { return send(json{{"cmd", "step"}, {"frames", frames}}.dump()); }
    json tap(const std::string& object) { return send(json{{"cmd", "tap"}, {"object", object}}.dump()); }
    json ads(const std::string& extra = "") { return send("{\"cmd\":\"ads\"" + extra + "}")["ads"]; }
    json prefs() { return send(R"({"cmd":"prefs"})")["prefs"]; }
    bool exists(const std::string& object) { return send(json{{"cmd", "find"}, {"object", object}}.dump())["exists"]; }
    World& world() { return rt->world(); }
    // A story battle won, its result screen shown and paid; the profile from before the win.
    json winStoryBattle(const std::string& scene) {
        send(json{{"cmd", "load"}, {"scene", scene}}.dump());
        step(5);
        json before = prefs();
        send(R"({"cmd":"call","object":"_MainConfig","component":"MainConfig","method":"Victory"})");
        step(400);
        return before;
    }
};

const char* kResources[] = {"gold", "gem", "wood", "iron", "rock", "powder", "lava", "diamond"};

TEST(AdsInGame, TheLaunchSceneAppliesTheLaunchRulesAndOpensTheMenu) {
    // The launch lowers the rating panel's visit count to 3 at most; the menu's visit then counts one
    // (rateIt), so 4 does not become the fifth visit of this launch.
    const struct {
        int rateIts, expected;
    } cases[] = {{100, 4}, {4, 4}, {3, 4}, {2, 3}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateIts);
        // A profile of an earlier run (firstStart 1): the menu does not start it afresh.
        AdsGame game(HouseAdNetwork::Fill::None, {{"firstStart", 1}, {"RateIts", c.rateIts}, {"DoWeapRew", 7}});
        EXPECT_EQ(game.world().sceneName(), "MainMenu");
        json p = game.prefs();
        EXPECT_EQ(p["RateIts"], c.expected);
        EXPECT_EQ(p["DoWeapRew"], 0);
        EXPECT_TRUE(game.world().Find("ads_go") && game.world().Find("GlobalManager")) << "both live on in the menu";
    }
}

// The story battle's "x3": the result panel pays twice more only when the video pays out, and
// its button stays for another try when it does not.
TEST(AdsInGame, TheStoryRewardIsPaidTwiceMoreOnlyWhenTheVideoPays) {
    const struct {
        const char* what;
        HouseAdNetwork::Fill fill;
        const char* action;   // what the player does with the video on the screen
        bool paid;
    } cases[] = {
        {"watched to the end", HouseAdNetwork::Fill::Ready, "finish", true},
        {"skipped to its end, then closed", HouseAdNetwork::Fill::Ready, "skip+close", true},
        {"closed early", HouseAdNetwork::Fill::Ready, "close", false},
        {"the show fails", HouseAdNetwork::Fill::Fail, "", false},
        {"no video to show (--ads none): paid at once", HouseAdNetwork::Fill::None, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdsGame game(c.fill);
        json unpaid = game.winStoryBattle("3");
        json before = game.prefs();
        ASSERT_TRUE(game.exists("b_receive2"));
        game.tap("b_receive2");
        game.step(2);
        std::string act = c.action;
        bool onScreen = !game.ads()["showing"].is_null();
        EXPECT_EQ(onScreen, !act.empty());
        if (onScreen) {
            EXPECT_TRUE(game.send(R"({"cmd":"state"})")["held"].get<bool>()) << "the battle stands under the video";
            if (act == "skip+close") {
                game.ads(",\"video\":\"skip\"");
                game.step(1);
                EXPECT_TRUE(game.ads()["showing"]["earned"].get<bool>());
                act = "close";
            }
            game.ads(",\"video\":\"" + act + "\"");
        }
        game.step(2);
        EXPECT_TRUE(game.ads()["showing"].is_null());
        json after = game.prefs();
        for (const char* k : kResources) {
            int panel = before[k].get<int>() - unpaid.value(k, 0);
            EXPECT_GT(panel, 0) << k;
            EXPECT_EQ(after[k].get<int>(), before[k].get<int>() + (c.paid ? 2 * panel : 0)) << k;
        }
        EXPECT_EQ(game.exists("b_receive2"), !c.paid) << "the offer stays until it has paid";
        EXPECT_FALSE(game.send(R"({"cmd":"state"})")["held"].get<bool>());
    }
}

TEST(AdsInGame, PlayShowsAnInterstitialWhenOneIsReadyAndGoesStraightToTheBattleOtherwise) {
    for (auto fill : {HouseAdNetwork::Fill::Ready, HouseAdNetwork::Fill::None}) {
        bool ready = fill == HouseAdNetwork::Fill::Ready;
        SCOPED_TRACE(ready ? "ready" : "none");
        // A returning player past the lessons (which hold their own battles still at first).
        AdsGame game(fill, {{"firstStart", 1}, {"StoryLevel", "3"}});
        game.tap("b_play");
        game.step(2);
        EXPECT_EQ(game.world().sceneName(), "3") << "the battle loads either way";
        json showing = game.ads()["showing"];
        ASSERT_EQ(!showing.is_null(), ready);
        double time = game.send(R"({"cmd":"state"})")["time"];
        game.step(60);
        EXPECT_EQ(game.send(R"({"cmd":"state"})")["time"].get<double>() == time, ready) << "held under the ad";
        if (!ready) continue;
        EXPECT_EQ(showing["format"], "interstitial");
        EXPECT_FALSE(game.send(R"({"cmd":"ads","video":"close"})")["ok"].get<bool>()) << "refused: its time has not run";
        game.step(200);
        game.ads(",\"video\":\"close\"");
        game.step(2);
        EXPECT_TRUE(game.ads()["showing"].is_null());
        EXPECT_GT(game.send(R"({"cmd":"state"})")["time"].get<double>(), time);
    }
}

// The info screen's interstitial is marked for the install referrer: a player who came from the
// store's referrer never sees it; everyone else does, and so would that player an unmarked one.
TEST(AdsInGame, TheReferrerFlagSilencesOnlyTheTriggersMarkedForIt) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, json>> keys;
        bool marked;
        bool shown;
    } cases[] = {
        {"flag 1, marked", {{"isReferrerUrlGoogle", 1}}, true, false},
        {"flag 1, unmarked", {{"isReferrerUrlGoogle", 1}}, false, true},
        {"flag 0, marked", {{"isReferrerUrlGoogle", 0}}, true, true},
        {"no flag, marked", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdsGame game(HouseAdNetwork::Fill::Ready, c.keys);
        ASSERT_TRUE(GlobalManager::Instance());
        EXPECT_EQ(GlobalManager::Instance()->isNeedShowAdA, !c.keys.empty() && c.keys[0].second == json(1));
        if (!c.marked)
            ASSERT_TRUE(game.send(R"({"cmd":"set","object":"InputField2","component":"AdEventControl","field":"_googleReferrer","value":false})")["ok"]);
        game.tap("b_info");
        game.step(3);
        EXPECT_EQ(!game.ads()["showing"].is_null(), c.shown);
    }
}

TEST(AdsInGame, EscapeOpensTheExitDialogWhoseButtonsContinueQuitOrOpenThePromotedGame) {
    std::vector<std::string> opened;
    setUrlOpener([&](const std::string& url, std::string&) {
        opened.push_back(url);
        return true;
    });
    const struct {
        const char* button;
        bool open, quit;
        std::vector<std::string> urls;
    } cases[] = {
        {"b_continue", false, false, {}},
        {"b_quit", true, true, {}},
        {"b_moreGames", true, false, {"https://play.google.com/store/apps/details?id=com.tetherblade.ropetower"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        opened.clear();
        AdsGame game(HouseAdNetwork::Fill::Ready);
        game.send(R"({"cmd":"key","key":"escape"})");
        game.step(2);
        ASSERT_TRUE(game.send(R"({"cmd":"find","object":"ExitDialog"})")["active"].get<bool>());
        EXPECT_EQ(game.ads()["natives"].size(), 1u) << "the dialog shows a native ad";
        game.send(R"({"cmd":"key","key":"escape"})");
        game.step(2);
        EXPECT_TRUE(game.send(R"({"cmd":"find","object":"ExitDialog"})")["active"].get<bool>()) << "back again keeps it open";
        // Nothing behind the dialog is pressed: the menu's arena tab is under its dimmed backdrop.
        game.tap("b_online");
        game.step(2);
        EXPECT_EQ(game.send(R"({"cmd":"get","object":"Menu","component":"Transform","field":"position"})")["value"][0], 0);
        game.tap(c.button);
        game.step(2);
        EXPECT_EQ(game.send(R"({"cmd":"find","object":"ExitDialog"})")["active"].get<bool>(), c.open);
        EXPECT_EQ(game.host->quitRequested(), c.quit);
        EXPECT_EQ(opened, c.urls);
        if (!c.open) EXPECT_TRUE(game.ads()["natives"].empty()) << "closing cleans the native ad away";
    }
    setUrlOpener(nullptr);
}

// With the bottom banner up (and a top one shown), no point of either strip lies on a button, a
// UI control or the joystick, on any kind of screen.
TEST(AdsInGame, NoBannerStripCoversAButtonOrTheJoystick) {
    const char* scenes[] = {"MainMenu", "3", "1Survival", "2multiplayer5", "TrainingRoom"};
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        AdsGame game(HouseAdNetwork::Fill::Ready);
        game.send(json{{"cmd", "load"}, {"scene", scene}}.dump());
        // The top banner's placement is empty in the settings; one shown through its front end
        // under a placement of its own keeps the top strip, loaded or not.
        SecondBannerAd::Instance().showBannerAd("d0e1f2a3b4c5d6", BannerPosition::Top);
        game.step(240);   // past the opening countdown: the joystick is there
        if (std::string(scene) == "3") {
            game.send(R"({"cmd":"call","object":"_MainConfig","component":"MainConfig","method":"Victory"})");
            game.step(400);   // the result screen's buttons too
        }
        World& w = game.world();
        RenderSystem& render = game.rt->render();
        const AdSettings* s = GlobalManager::Settings();
        ASSERT_TRUE(s);
        glm::vec2 screen = render.screenSize();
        float perRef = screen.y / RenderSystem::kReferenceHeight;
        ASSERT_GT(render.insets().bottom, 0);
        struct Strip {
            float top, bottom;
        } strips[] = {{0, render.viewMin().y}, {render.viewMin().y + render.viewSize().y, screen.y}};
        EXPECT_NEAR(strips[1].bottom - strips[1].top, s->stripBottom * perRef, 1);
        Camera* cam = Camera::main();
        ASSERT_TRUE(cam);
        std::vector<Collider2D*> buttons;
        for (Object* o : w.FindWithTag("Button"))
            if (auto* col = o->GetComponent<Collider2D>()) buttons.push_back(col);
        std::vector<UiElement*> controls;
        for (Object* o : w.sceneOrder())
            if (o->activeInHierarchy())
                for (auto& comp : o->components())
                    if (dynamic_cast<UiButton*>(comp.get()) || dynamic_cast<Joystick*>(comp.get()))
                        controls.push_back(static_cast<UiElement*>(comp.get()));
        ASSERT_FALSE(buttons.empty() && controls.empty());
        for (const Strip& strip : strips)
            for (float y = strip.top + 0.5f; y < strip.bottom; y += 4)
                for (float x = 0.5f; x < screen.x; x += 4) {
                    glm::vec2 world = glm::vec2(cam->screenToWorld({x, y}));
                    for (Collider2D* b : buttons)
                        ASSERT_FALSE(b->OverlapPoint(world)) << b->gameObject().path() << " under a strip at " << x << ", " << y;
                    for (UiElement* u : controls)
                        ASSERT_FALSE(u->screenRect().contains({x, y}))
                            << u->gameObject().path() << " under a strip at " << x << ", " << y;
                }
    }
}

TEST(AdsInGame, TheDevelopersLogKeepsItsLastCharactersUpToTheLimitAndShowsOnlyInDeveloperMode) {
    AdsGame game(HouseAdNetwork::Fill::None);
    GlobalManager* m = GlobalManager::Instance();
    ASSERT_TRUE(m);
    std::string chinese;
    for (int i = 0; i < 349; ++i) chinese += "退";
    const struct {
        std::string start, text;
        bool append;
        std::string expected;   // empty: the 349 characters and one more, all kept
    } cases[] = {
        {std::string(340, 'a'), std::string(20, 'b'), true, " "},
        {std::string(340, 'a'), std::string(10, 'b'), true, std::string(340, 'a') + std::string(10, 'b')},
        {"old", "new", false, "new"},
        {"", "退出按钮", true, "退出按钮"},
        // Characters are counted, not bytes: 349 Chinese characters and one more still fit.
        {"", chinese, false, ""},
    };
    for (const auto& c : cases) {
        m->DisplayLog(c.start, false);
        m->DisplayLog(c.text, c.append);
        if (c.expected.empty()) {
            m->DisplayLog("出", true);
            EXPECT_NE(m->log(), " ");
            EXPECT_EQ(m->log().size(), 350u * 3);
        } else {
            EXPECT_EQ(m->log(), c.expected);
        }
    }
    Object* tip = game.world().FindAny("GlobalManager/tipText");
    ASSERT_TRUE(tip);
    game.step(2);
    EXPECT_FALSE(tip->activeSelf()) << "no player sees the developers' log";
    game.send(R"({"cmd":"pref","key":"DevMode","int":1})");
    game.step(2);
    EXPECT_TRUE(tip->activeSelf());
}


// The dispatcher's outcomes by name, as a button bound to ShowRewarded and a reward notification
// delivered by name would run them.
TEST(AdsInGame, TheDispatcherRunsTheOutcomeItsLastNameNames) {
    const struct {
        const char* outcome;
        const char* gone;      // an object the outcome removes ("" none)
        const char* appears;   // an object it makes ("" none)
    } cases[] = {
        {"GetResourcesPlayMode", "b_receive2", ""},
        {"ReceiveGameWeapon", "", "weaponHere(Clone)"},
        {"ReceiveRevive", "reviveHero", ""},
        {"", "", ""},
        {"SomethingElse", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        AdsGame game(HouseAdNetwork::Fill::None);
        json unpaid = game.winStoryBattle("3");
        json before = game.prefs();
        game.send(json{{"cmd", "call"}, {"object", "ads_go"}, {"component", "ads_go"}, {"method", "ShowRewarded"},
                       {"args", {c.outcome}}}
                      .dump());
        json r = game.send(
            R"({"cmd":"call","object":"ads_go","component":"ads_go","method":"HandleRewardBasedVideoRewarded","args":[null]})");
        ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
        game.step(1);
        if (*c.gone) EXPECT_FALSE(game.exists(c.gone));
        if (*c.appears) EXPECT_TRUE(game.exists(c.appears));
        int gold = game.prefs()["gold"], panel = before["gold"].get<int>() - unpaid.value("gold", 0);
        EXPECT_EQ(gold, before["gold"].get<int>() + (std::string(c.outcome) == "GetResourcesPlayMode" ? 2 * panel : 0));
        EXPECT_EQ(game.send(R"({"cmd":"get","object":"ads_go","component":"ads_go","field":"paramReward"})")["value"],
                  c.outcome)
            << "kept after it ran";
    }
    // The daily offers: each "b_shopItem" right under the chest leaves its place by one unit, for its
    // own component to notice (and pay the offer) on its next frame.
    AdsGame game(HouseAdNetwork::Fill::None);
    World& w = game.world();
    Object* chest = w.Find("dailyGemChest");
    ASSERT_TRUE(chest);
    std::vector<std::pair<Object*, glm::vec3>> children;
    for (int i = 0; i < chest->childCount(); ++i)
        if (Object* c = chest->child(i)) children.push_back({c, c->localPosition()});
    ads_go::runOutcome(w, "dailyGemChest", glm::quat(1, 0, 0, 0));
    bool moved = false;
    for (auto& [child, before] : children) {
        bool offer = child->name() == "b_shopItem";
        EXPECT_EQ(child->localPosition(), offer ? before + glm::vec3(1, 1, 0) : before) << child->name();
        moved = moved || offer;
    }
    EXPECT_TRUE(moved) << "the chest holds an offer button";
}

}  // namespace
}  // namespace tb
