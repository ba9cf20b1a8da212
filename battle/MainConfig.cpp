/*
 * Runs one battle from its set-up to its result screen. Update polls what other components write:
 * a raised startFight opens the fight, and deathNum reaching deathForWin calls Victory. Victory
 * and Defeat set gameEnd, bring up a screen in front of the camera, then write to the profile and
 * pay through the reward panel that screen names. Taps are dispatched by object name through one
 * table; a tap that asks for a rewarded video is paid later, through a callback. The time scale is
 * shared by the pause, the offers and the revival, so the handlers that leave a frozen battle set
 * it back to 1.
 */
#include "battle/MainConfig.h"

#include "ads/zphAdManager.h"

#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/weaponArrow.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "fx/ButtonClickEffect.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"
#include "results/GetResources.h"
#include "results/NewWeaponBonus.h"
#include "results/NewWeaponBonusScroll.h"
#include "results/victoryMainPrefab.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace tb {

namespace {

// Null covers both a missing "HERO" and one without Stats, so callers need a single test.
Stats* heroStats(World& w) {
    Object* hero = w.Find("HERO");
    return hero ? hero->GetComponent<Stats>() : nullptr;
}

}  // namespace

// checkScene builds its problem pointers from the field names "players" and "deathForWin", so
// renaming either here means changing it there too.
void MainConfig::Describe(TypeBuilder<MainConfig>& t) {
    t.field("StoryMode", &MainConfig::StoryMode)
        .field("multiplayerMode", &MainConfig::multiplayerMode)
        .field("survival", &MainConfig::survival)
        .field("players", &MainConfig::players)
        .field("startFight", &MainConfig::startFight)
        .field("deathNum", &MainConfig::deathNum)
        .field("deathForWin", &MainConfig::deathForWin)
        .field("victoryMainPrefab", &MainConfig::victoryMainPrefab)
        .field("defeatMainPrefab", &MainConfig::defeatMainPrefab)
        .field("gameEnd", &MainConfig::gameEnd)
        .field("joy", &MainConfig::joy)
        .field("releaseButton", &MainConfig::releaseButton)
        .field("Canvas", &MainConfig::Canvas)
        .field("t_death", &MainConfig::t_death)
        .field("tempWin", &MainConfig::tempWin)
        .method("StartFight", &MainConfig::StartFight)
        .method("Victory", &MainConfig::Victory)
        .method("Defeat", &MainConfig::Defeat)
        .method("PauseStart", &MainConfig::PauseStart)
        .method("OnDoubleReward", &MainConfig::OnDoubleReward)
        .method("OnWeaponReward", &MainConfig::OnWeaponReward)
        .method("OnReviveReward", &MainConfig::OnReviveReward);
}

MainConfig* MainConfig::find(const World& world) {
    Object* holder = world.Find(kObjectName);
    return holder ? holder->GetComponent<MainConfig>() : nullptr;
}

// ---------------------------------------------------------------- set-up

void MainConfig::Awake() {
    World& w = world();
    joy = w.Find("Joystick");
    Canvas = w.Find("Canvas");
    if (survival) t_death = w.Find("t_death");
    // Counted as the controller wakes, not when the battle ends, so a battle that is abandoned
    // also counts.
    Profile::of(w).add(key::numLvlPlayer, 1);
    releaseButton = w.Find("releaseButton");
    // Before the fight starts the player has neither the joystick nor the release control.
    if (joy) joy->SetActive(false);
    // Works through the releaseButton reference, so it has to follow the lookup above; with an
    // empty reference it would return without disarming anything.
    setReleaseControl(false);
}

void MainConfig::Start() {
    // With five fighters listed the target becomes 4. The size is cast before the subtraction, so
    // an empty list gives -1 instead of wrapping around; one entry gives 0. A deathNum of 0
    // already meets both targets, which is why checkScene reports such scenes.
    if (deathForWin == 0) deathForWin = static_cast<int>(players.size()) - 1;
    Profile profile = Profile::of(world());
    // The two modes test differently: a story battle clears the key at level "3" exactly, a
    // survival run at any level up to 2. When storyLevel yields no number, the survival branch
    // leaves the key as it was.
    if (StoryMode && profile.storyLevelText() == "3") profile.set(key::noads, 0);
    if (survival)
        if (auto n = profile.storyLevel("the survival run leaves \"noads\" alone"); n && *n <= 2)
            profile.set(key::noads, 0);
}

// The release control is a button somewhere under "releaseButton" (on it or on a child such as
// "ButtonReleaseWeap"); the fighter control shows and hides its object, this only arms it.
void MainConfig::setReleaseControl(bool enabled) {
    Object* holder = releaseButton.get();
    if (!holder) return;
    if (auto* button = holder->GetComponentInChildren<UiButton>(true)) button->setEnabled(enabled);
}

// Opens the controls, then raises startFight on each listed body; until then a body's physics step
// does nothing. Empty entries and bodies without a Controll are skipped. The player may be listed
// more than once after a refill, which is harmless because setting the flag again changes nothing.
void MainConfig::StartFight() {
    if (Object* j = joy.get()) j->SetActive(true);
    setReleaseControl(true);
    for (const ObjRef& body : players)
        if (Object* b = body.get())
            if (auto* control = b->GetComponent<Controll>()) control->startFight = true;
}

// ---------------------------------------------------------------- every frame

void MainConfig::Update() {
    // The flag is a one-shot request. It is lowered as soon as it is served, otherwise the
    // joystick would be switched back on every frame.
    if (startFight) {
        StartFight();
        startFight = false;
    }
    refillSlots();
    // Picking depends on neither gameEnd nor the time scale, so the buttons of the pause menu, the
    // offers and the result screens all come through here.
    if (world().input().pointerPressed()) pickButton();
    if (survival)
        setText(t_death.get(), std::to_string(deathNum));
    // Reaching or passing the target: two kills between two frames must not skip the victory.
    if (deathNum >= deathForWin && !gameEnd) Victory();
}

// A killed enemy's entry points at the player's body from then on, so bots that pick targets
// from this list never pick a body that is gone.
void MainConfig::refillSlots() {
    // Once the player's body is gone there is nothing to refill with, so dead entries stay empty
    // and readers must still test them. Otherwise {hero, gone, bot} becomes {hero, hero, bot}: the
    // list keeps its length, and the same body can appear several times.
    if (players.empty() || !players[0]) return;
    for (ObjRef& entry : players)
        if (!entry) entry = players[0];
}

void MainConfig::pickButton() {
    Collider2D* hit = pickFromCamera(world());
    // Only the one collider the pick returns counts. If it is not tagged "Button", the tap is
    // dropped and nothing behind it is tried.
    if (!hit || hit->gameObject().tag != "Button") return;
    Object& button = hit->gameObject();
    // Attached before the action runs, because the action may destroy the panel holding the button
    // or leave the scene.
    button.AddComponent<ButtonClickEffect>();
    pressButton(button);
}

void MainConfig::pressButton(Object& button) {
    using Action = std::function<void(MainConfig&, Object&)>;
    // Built on the first press and shared by later controllers, so the actions capture nothing and
    // receive the controller and the button as arguments. A captured this would outlive its scene.
    static const std::pair<std::string_view, Action> table[] = {
        {"b_exit",
         [](MainConfig& m, Object&) {
             m.world().time().timeScale = 1;
             m.world().LoadScene("MainMenu");
         }},
        {"b_play", [](MainConfig& m, Object&) { m.resumeFromPause(); }},
        {"b_nextLevel",
         [](MainConfig& m, Object&) {
             m.world().time().timeScale = 1;
             Profile profile = Profile::of(m.world());
             // Victory has already advanced the story level, so the stored value is the level to
             // play next and its text doubles as the scene name: at 7, scene "7" is loaded. From
             // 18 on, the draw leaves out its upper end, so 23 yields at most 22.
             auto n = profile.storyLevel("the next-level button stays here");
             if (!n) return;
             // From level 18 on every battle is fought in one of the open arenas 18 to 22.
             if (*n < 18) m.world().LoadScene(profile.storyLevelText());
             else m.world().LoadScene(std::to_string(m.world().random().range(18, 23)));
         }},
        {"b_restart",
         [](MainConfig& m, Object&) {
             // The time scale outlives the scene: a restart from the pause menu must not start frozen.
             m.world().time().timeScale = 1;
             m.world().ReloadScene();
         }},
        {"b_receive2",
         [](MainConfig& m, Object&) {
             Profile::of(m.world()).set(key::ADSint, 1);
             m.showRewardedVideo(&MainConfig::OnDoubleReward, "OnDoubleReward");
         }},
        {"b_destroyParent", [](MainConfig& m, Object&) { m.closeChest("ChestOpenInGame(Clone)"); }},
        {"b_equip",
         [](MainConfig& m, Object&) {
             Profile profile = Profile::of(m.world());
             // The weapon is stored as text while lastItem is a number, hence the conversion.
             profile.set(key::weapon, std::to_string(profile.get(key::lastItem)));
             m.closeChest("ChestOpenInGame(Clone)");
         }},
        {"b_destroyParent2", [](MainConfig& m, Object&) { m.closeChest("ChestOpenScrollInGame(Clone)"); }},
        {"b_notNeed",
         [](MainConfig& m, Object& b) {
             // The button sits two levels under its offer panel.
             m.world().Destroy(b.parent() ? b.parent()->parent() : nullptr);
             m.world().time().timeScale = 1;
         }},
        {"b_receiveWeapon",
         [](MainConfig& m, Object& b) {
             // The offer can go before the video starts, since the payout works from the
             // controller and the scene and needs nothing from this panel.
             m.world().Destroy(b.parent() ? b.parent()->parent() : nullptr);
             m.world().time().timeScale = 1;
             m.showRewardedVideo(&MainConfig::OnWeaponReward, "OnWeaponReward");
         }},
        {"b_notNeedRevive",
         [](MainConfig& m, Object& b) {
             // Declining reaches the hero as damage; Defeat is not called from here. Without a
             // hero, the offer still closes and time still runs.
             if (Stats* hero = heroStats(m.world())) hero->DoDamage(1, 1);
             m.world().Destroy(b.parent() ? b.parent()->parent() : nullptr);
             m.world().time().timeScale = 1;
         }},
        {"b_receiveRevive",
         [](MainConfig& m, Object& b) {
             // Unlike the weapon offer, this one stays up and leaves the time scale alone until
             // the video pays. The button is remembered because the payout callback receives only
             // the controller.
             m.revivePressed_ = &b;
             m.showRewardedVideo(&MainConfig::OnReviveReward, "OnReviveReward");
         }},
    };
    for (auto& [name, action] : table)
        if (button.name() == name) {
            action(*this, button);
            // Leaves at once: the action may have destroyed the button, so its name must not be
            // compared again.
            return;
        }
}

void MainConfig::resumeFromPause() {
    world().time().timeScale = 1;
    // The menu is moved away, not deactivated. PauseStart made it a child of the camera, so the
    // offset puts it 999 units above the view wherever the camera goes.
    if (Object* menu = world().FindAny("pauseMenu")) menu->setLocalPosition({0, 999, 0});
    if (Object* canvas = Canvas.get()) canvas->SetActive(true);
}

void MainConfig::closeChest(std::string_view chestName) {
    world().Destroy(world().Find(chestName));
    // Victory has already built and paid this screen, so it only needs to be shown. With no screen
    // held back, just the chest goes.
    if (Object* held = tempWin.get()) held->SetActive(true);
}

// ---------------------------------------------------------------- pause and the end of the battle

void MainConfig::PauseStart() {
    if (Object* canvas = Canvas.get()) canvas->SetActive(false);
    Object* menu = world().FindAny("pauseMenu");
    Camera* cam = Camera::main();
    if (menu && cam) {
        // The parent comes first: a local position is measured from the current parent, so zero
        // puts the menu on the camera only after the change.
        menu->setParent(&cam->gameObject(), true);
        menu->setLocalPosition({0, 0, 0});
    } else {
        spdlog::debug("MainConfig: no pause menu or camera to show it in front of");
    }
    // Time stops even when the menu or the camera is missing.
    world().time().timeScale = 0;
}

bool MainConfig::pauseWhenAway() {
    // The exact comparison works because PauseStart writes a plain 0. A slowed battle, say at 0.5,
    // still counts as running and can be paused.
    if (gameEnd || world().time().timeScale == 0) return false;
    // A hidden control layer means the battle is already covered by something else, even if time
    // is running. A scene without a Canvas can still be paused.
    if (Object* canvas = Canvas.get(); canvas && !canvas->activeSelf()) return false;
    PauseStart();
    return true;
}

// Returns null when no screen could be made. Victory and Defeat carry on regardless: the profile
// is still written, and callRewardPanel logs the payment it has to skip.
Object* MainConfig::putInFrontOfCamera(const PrefabRef& screen, std::string_view name) {
    Camera* cam = Camera::main();
    if (!cam || !screen) {
        spdlog::debug("MainConfig: no camera or no result screen named in the scene for \"{}\"", name);
        return nullptr;
    }
    Object& camObj = cam->gameObject();
    Object* copy = world().Instantiate(screen, camObj.position(), prefabRotation(screen));
    if (!copy) return nullptr;
    copy->setParent(&camObj, true);
    copy->setLocalPosition({0, 0, 0});
    copy->setName(std::string(name));
    return copy;
}

// The reward panel of a result screen is the one its root names in victoryMainPrefab.resurces
// (the class; the member of the same name is the screen to copy).
void MainConfig::callRewardPanel(Object* screen, std::string_view method, const Value& arg) {
    // Within this class the bare name means the PrefabRef member, so the component type needs the
    // namespace in front.
    auto* root = screen ? screen->GetComponent<::tb::victoryMainPrefab>() : nullptr;
    Object* holder = root ? root->resurces.get() : nullptr;
    auto* panel = holder ? holder->GetComponent<GetResources>() : nullptr;
    if (!panel) {
        spdlog::warn(
            "MainConfig: the result screen \"{}\" names no reward panel (victoryMainPrefab.resurces "
            "with GetResources); {} is not paid",
            screen ? screen->name() : std::string("(none)"), method);
        return;
    }
    // The argument depends on the mode: MultiplayerModeRes gets 1 for a victory and 2 for a
    // defeat, SurvivalModeRes gets the kill count, and the story methods get an empty Value.
    panel->invoke(method, arg);
}

// The one place a battle asks for a rewarded video; a payout that comes after the battle is gone
// pays nothing.
void MainConfig::showRewardedVideo(void (MainConfig::*payout)(), std::string_view payoutName) {
    // The callback captures only the member pointer and takes the controller as its parameter.
    // Capturing this would leave a dangling pointer if the battle ended before the video did.
    zphAdManager::Instance().Reward->ShowFor<MainConfig>(
        *this, [payout](MainConfig& match) { (match.*payout)(); }, payoutName);
}

// A bonus chest plays first: the "Dialog" is activated, and the result screen its bonus names is
// made and paid now but kept hidden in tempWin until a chest button is pressed.
Object* MainConfig::holdBackBehindChest() {
    Object* dialog = victoryMainPrefab.object.get();
    if (!dialog) {
        spdlog::warn("MainConfig: the victory screen is a \"Dialog\" that is no scene object; none is shown");
        return nullptr;
    }
    dialog->SetActive(true);
    TemplateRef endLevel;
    // The weapon chest is asked first; the scroll chest's screen is used only when the dialog has
    // no NewWeaponBonus.
    if (auto* bonus = dialog->GetComponent<NewWeaponBonus>()) endLevel = bonus->endLevelPref;
    else if (auto* scroll = dialog->GetComponent<NewWeaponBonusScroll>()) endLevel = scroll->endLevelPref;
    Camera* cam = Camera::main();
    if (!endLevel || !cam) {
        spdlog::warn("MainConfig: the \"Dialog\" names no end-of-level screen, or there is no camera");
        return nullptr;
    }
    Object& camObj = cam->gameObject();
    Object& copy = world().Instantiate(endLevel, camObj.position(), dialog->rotation());
    copy.setParent(&camObj, true);
    copy.setLocalPosition({0, 0, 0});
    copy.setName("victoryMainPrefab");
    // closeChest reaches the hidden screen through this reference. Victory gets the same screen as
    // the return value and pays through its panel while it is inactive.
    tempWin = &copy;
    copy.SetActive(false);
    return &copy;
}

void MainConfig::Victory() {
    // deathNum stays at the target after the win, so without this flag Update would call Victory
    // again every frame. The test lives in Update; a direct call here repeats the profile writes.
    gameEnd = true;
    if (Object* canvas = world().Find("Canvas")) canvas->SetActive(false);
    Object* screen = nullptr;
    if (victoryMainPrefab.name() != "Dialog") {
        screen = putInFrontOfCamera(victoryMainPrefab, "victoryMainPrefab");
        if (screen) screen->SetActive(true);
    } else {
        screen = holdBackBehindChest();
    }

    Profile profile = Profile::of(world());
    if (StoryMode) {
        // The level is raised before the panel is called, so StoryModeRes runs with the next level
        // already in the profile.
        profile.advanceStoryLevel();
        callRewardPanel(screen, "StoryModeRes");
    }
    if (multiplayerMode) {
        profile.add(key::wins, 1);
        // The upper end is left out, so a win adds 9 to 21.
        profile.add(key::rank, world().random().range(9, 22));
        callRewardPanel(screen, "MultiplayerModeRes", Value(1));
        // The arena's strength step never climbs past 15.
        if (profile.get(key::winCoef) <= 14) profile.add(key::winCoef, 1);
    }
}

void MainConfig::Defeat() {
    gameEnd = true;
    if (Object* canvas = Canvas.get()) canvas->SetActive(false);
    // The defeat screen is a plain template, wrapped in a PrefabRef with no scene object so that
    // both outcomes share the same placing code.
    Object* screen = putInFrontOfCamera(PrefabRef{defeatMainPrefab, {}}, "defeatMainPrefab");

    Profile profile = Profile::of(world());
    if (StoryMode) callRewardPanel(screen, "StoryModeResDefeat");
    if (multiplayerMode) {
        profile.add(key::lose, 1);
        callRewardPanel(screen, "MultiplayerModeRes", Value(2));
        // The floor is 0: a loss takes 1 to 0 and leaves 0 alone. With the ceiling in Victory, a
        // value that starts within 0..15 stays there.
        if (profile.get(key::winCoef) > 0) profile.add(key::winCoef, -1);
    }
    if (survival) {
        // Called before SurvDeath is raised, so during the payment the profile still holds the
        // earlier best.
        callRewardPanel(screen, "SurvivalModeRes", Value(deathNum));
        // The best run is kept: a short run never lowers it.
        if (profile.get(key::SurvDeath) < deathNum) profile.set(key::SurvDeath, deathNum);
    }
}

// ---------------------------------------------------------------- rewarded-video pay-outs

void MainConfig::OnDoubleReward() { payDoubleReward(world()); }

void MainConfig::payDoubleReward(World& world) {
    Object* holder = world.Find("GetResourcesPlayMode");
    if (auto* panel = holder ? holder->GetComponent<GetResources>() : nullptr) {
        // Each call adds the panel's amounts to the profile once more.
        panel->SetResource();
        panel->SetResource();
    } else {
        spdlog::warn("MainConfig: no reward panel \"GetResourcesPlayMode\" to pay twice more");
    }
    // Removed whether or not a panel was found, so the same offer cannot be pressed again.
    world.Destroy(world.Find("b_receive2"));
}

// ---------------------------------------------------------------- content rule

void MainConfig::checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    for (Object* o : world.sceneOrder()) {
        auto* match = o->GetComponent<MainConfig>();
        if (!match) continue;
        // Point at the component where the scene writes it (a root object of the scene or a piece).
        std::string file = scene.file, pointer;
        // Built objects are matched to their definitions by name, because the world does not say
        // where an object was written. If no definition matches, the problem names the scene's
        // file with no component path.
        for (const ObjectDefRef& ref : scene.objects) {
            const nlohmann::json* def = ref.def;
            if (!def || !def->is_object() || def->value("name", "") != o->name() ||
                !def->contains("components"))
                continue;
            const nlohmann::json& comps = (*def)["components"];
            for (size_t i = 0; comps.is_array() && i < comps.size(); ++i)
                if (comps[i].is_object() && comps[i].value("type", "") == "MainConfig") {
                    // A controller written as the second component of its object gets a pointer
                    // ending in "/components/1"; the field name is appended to that.
                    file = ref.file;
                    pointer = ref.pointer + "/components/" + std::to_string(i);
                }
        }
        auto problem = [&](const std::string& field, const std::string& message) {
            problems.push_back({file, field.empty() ? pointer : pointer + "/" + field, message});
        };
        if (o->name() != kObjectName)
            problem("",
                    "the match controller must sit on \"_MainConfig\", where the fighters, the countdown and "
                    "the buttons look for it, not on \"" +
                        o->name() + "\"");
        if (match->players.empty() || !match->players[0])
            problem("players", "entry 0 must be the player's body (\"HERO/_BodyMain\")");
        if (match->deathForWin == 0 && match->players.size() < 2)
            problem("deathForWin",
                    "0 with fewer than two fighters in \"players\" wins the battle in its first frame");
    }
}

std::pair<int, int> MainConfig::weaponRewardRange(int level) {
    // Level 1 gives 6, raised to 16, so the range is 6..15. Level 15 gives 20, so 10..19. Level 30
    // gives 35, cut to 24, so 14..23.
    int high = std::clamp(level + 5, 16, 24);
    return {high - 10, high - 1};
}

void MainConfig::OnWeaponReward() { dropRewardWeapon(world(), gameObject().rotation()); }

void MainConfig::dropRewardWeapon(World& world, glm::quat rotation) {
    // The level comes from the scene being played, not from the profile, which Victory may already
    // have advanced. In the open arenas the draw therefore follows the arena's number, however far
    // the player has got.
    auto level = Profile::levelNumber(world.sceneName());
    if (!level) {
        spdlog::warn("MainConfig: scene \"{}\" is not a story level; no weapon reward", world.sceneName());
        return;
    }
    auto [low, high] = weaponRewardRange(*level);
    // range leaves out its upper end while high is itself a valid index, hence the 1 added.
    int index = world.random().range(low, high + 1);
    WeaponCollector* catalogue = WeaponCollector::find(world);
    Object* hero = world.Find("HERO");
    // The range is fixed by the level and knows nothing of the catalogue's length, so the index is
    // checked before it is used.
    if (!catalogue || index >= catalogue->size() || !hero) {
        spdlog::warn("MainConfig: reward weapon {} cannot be made here: no catalogue entry {} or no \"HERO\"",
                     index, index);
        return;
    }
    // A free catalogue weapon next to the player, without a record: it is the player's for this
    // battle once picked up.
    Object* weapon = world.Instantiate(catalogue->Weapons[static_cast<size_t>(index)],
                                       hero->position() + glm::vec3(4.5f, 0, 0), rotation);
    if (!weapon) return;
    Object* marker = world.FindAny("weaponHere");
    if (!marker) {
        spdlog::debug("MainConfig: no \"weaponHere\" marker in this scene for the reward weapon");
        // The weapon is already in the scene and stays; only its marker is missing.
        return;
    }
    Object& copy = world.Instantiate(*marker, weapon->position(), weapon->rotation());
    // The marker rides on the weapon and goes once somebody picks it up.
    if (auto* pointer = copy.GetComponent<weaponArrow>()) pointer->weapon = weapon;
    // Switched on only after the weapon is assigned, so the marker has its target when it becomes
    // active.
    copy.SetActive(true);
}

void MainConfig::OnReviveReward() {
    // The button is destroyed by reference here, since reviveHero also serves callers that pressed
    // no button and removes only the offer itself.
    world().Destroy(revivePressed_.get());
    reviveHero(world());
}

void MainConfig::reviveHero(World& world) {
    // Time runs again and the offer goes even when no hero is found, so a failed revival cannot
    // leave the battle frozen.
    world.time().timeScale = 1;
    if (Stats* hero = heroStats(world)) hero->Revive();
    world.Destroy(world.Find("reviveHero"));
}

}  // namespace tb
