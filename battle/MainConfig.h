#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class World;
struct ContentProblem;
struct SceneAsset;

// The match controller, one per battle scene on "_MainConfig". It lists the fighters, starts the
// fight, watches the kill count, ends the battle in victory or defeat, writes the results into
// the profile and handles every tap on the battle's own world-space buttons. Other components
// find it by that object name and read its fields directly.
class MainConfig : public Component {
public:
    static void Describe(TypeBuilder<MainConfig>& t);

    static constexpr const char* kObjectName = "_MainConfig";
    // The battle's controller, on the active object "_MainConfig"; null in a scene without one.
    // Looked up each time it is needed, never kept across frames.
    static MainConfig* find(const World& world);

    bool StoryMode = false;        // a story level: victory raises "StoryLevel"
    bool multiplayerMode = false;  // an arena match: wins, losses, rank and winCoef
    bool survival = false;         // a survival run: the best kill count is kept
    // The fighters' bodies ("_BodyMain"); entry 0 is the player's. A destroyed enemy's entry is
    // refilled with the player's body while the player lives.
    std::vector<ObjRef> players;
    bool startFight = false;  // set by the scene's countdown; the fight starts next frame
    int deathNum = 0;         // enemies killed in this battle
    int deathForWin = 0;      // kills needed to win; 0 means every other fighter
    // The victory screen's template, or the scene object "Dialog" that plays a bonus chest first.
    PrefabRef victoryMainPrefab;
    TemplateRef defeatMainPrefab;
    bool gameEnd = false;  // victory or defeat has happened
    ObjRef joy;            // "Joystick", hidden until the fight starts
    ObjRef releaseButton;  // "releaseButton": its button is enabled only once fighting
    ObjRef Canvas;         // the battle's control layer
    ObjRef t_death;        // survival: the text that shows deathNum
    ObjRef tempWin;        // the result screen held back while a bonus chest is open

    void StartFight();
    void Victory();
    void Defeat();
    // Freezes the battle under the pause menu; the pause control is wired to it in the scene.
    void PauseStart();
    // The window went to the background (minimised, or another window took the focus): a running
    // battle stops under its pause menu, so the player comes back to the fight where they left it.
    // Nothing happens when the battle is over, already paused or frozen by an offer. True if paused.
    bool pauseWhenAway();

    // Pay-outs of the rewarded videos: double the result screen's rewards, a weapon next to the
    // player, or the player's revival.
    void OnDoubleReward();
    void OnWeaponReward();
    void OnReviveReward();
    // The same outcomes for any scene (the rewarded-video dispatcher ads_go runs them by name):
    // the result panel "GetResourcesPlayMode" pays twice more and "b_receive2" goes; a reward
    // weapon (and the "weaponHere" marker) beside "HERO", turned as `rotation`, in a story level;
    // "HERO" revives, the battle runs again and the offer "reviveHero" goes.
    static void payDoubleReward(World& world);
    static void dropRewardWeapon(World& world, glm::quat rotation);
    static void reviveHero(World& world);

    // The catalogue indexes the weapon reward draws from after story level `level`, both ends
    // included: ten indexes ending at the level plus 4, kept within 6..23.
    static std::pair<int, int> weaponRewardRange(int level);

    // Content rule: the controller sits on "_MainConfig", where find looks for it, lists the
    // player's body first, and does not declare the battle won before it starts.
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

    void Awake() override;
    void Start() override;
    // Runs, in this order: start, slot refill, button picking, survival text, victory test.
    void Update() override;

private:
    void refillSlots();
    void pickButton();
    void pressButton(Object& button);
    void setReleaseControl(bool enabled);
    Object* putInFrontOfCamera(const PrefabRef& screen, std::string_view name);
    Object* holdBackBehindChest();
    void callRewardPanel(Object* screen, std::string_view method, const Value& arg = {});
    void showRewardedVideo(void (MainConfig::*payout)(), std::string_view payoutName);
    void resumeFromPause();
    void closeChest(std::string_view chestName);

    ObjRef revivePressed_;  // the revive offer's button, destroyed once the revival is paid
};

}  // namespace tb
