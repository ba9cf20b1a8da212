#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class World;
class ContentDb;
struct ContentProblem;
struct SceneAsset;

// The hidden codes of the codes field, read from content/settings/codes.json so a modder can change
// the texts. The once-only flags of the two gift codes are stored under their built-in names
// (key::gildbonusgo42, key::warmcap61) whatever the texts say, so editing a code never hands out a
// gift a second time to a profile that already took it.
struct HiddenCodes {
    static constexpr const char* kSettingsName = "codes";

    std::string rankJump;        // story level 20 and the arena's strength step 10
    std::string weaponGift;      // catalogue weapon 17, once per profile
    std::string resourceGift;    // gold, gems and craft resources, once per profile
    std::string maxResources;    // fixed large amounts of everything, every time it is typed
    std::string videoRecording;  // opens the video-recording scene
    std::string videoScene;      // that scene's name

    // Null (and a reason) unless every entry is a non-empty text and the five codes differ.
    static std::optional<HiddenCodes> read(const nlohmann::json* settings, std::string& why);
    static std::string settingsFile(const ContentDb& content);
};

// The menu scene's controller, on the object "Menu". It sets up a fresh profile, shows money and
// statistics, moves itself (and the camera, its child) between the screens, chooses and loads the
// next fight, and turns every touch on a world button or an inventory tile into an action. Other
// screens find it by that object name and call its operations by name.
class Menu : public Component {
public:
    static void Describe(TypeBuilder<Menu>& t);
    // The menu's controller, on the active object "Menu"; null outside the menu scene. Looked up
    // each time it is needed, never kept across frames.
    static Menu* find(const World& world);

    std::string sceneNameLoad;  // the scene "b_play" loads
    std::string items;          // copy of the profile's "items"
    std::string itemOne;        // the record text being written
    int lastItem = 0;           // copy of "lastItem"
    std::string selectedItem;   // record number of the inventory tile touched last; empty when none
    std::string weapon;         // copy of "weapon", the equipped record's number
    TemplateRef itemPrefab;           // the inventory tile
    TemplateRef upgradeWeaponPanel;   // the rune upgrade panel
    ObjRef pickItem;      // "pickItem", the frame on the touched tile
    ObjRef bg_buttonMain; // the highlight behind the chosen main tab
    ObjRef weapSelect;    // the frame on the equipped tile
    int storeModeNum = 0; // story mode selector: 0 story, 1 survival, 2 training room
    float instaRew = 0;   // bonus timer: above 0 while it runs, seconds since 1 was set
    int itemsRow = 0;     // the inventory grid's top row in view; it scrolls by rows (see ItemsGrid)

    // Adds signed amounts to "gold" and "gem" (0 leaves one alone) and shows both in "t_gold" and
    // "t_gem". No lower bound: callers have checked the price.
    void SetGoldGem(int gold, int gem);
    // The record operations (see WeaponInventory), plus the menu's marker and view around them.
    void AddWeaponItem(int numItem);
    void CreateWeaponItem(std::string hash);
    void DeleteWeaponItem(std::string number);
    // Takes the records again from the profile and rebuilds the grid: a bonus chest opened on the menu
    // writes its weapon to the profile alone, and the player must still find it on the items screen.
    void ReloadItems();
    // Rebuilds the inventory grid on "itemsView" from `items` and frames `weapon` (see ItemsGrid).
    void UpdateItemsView();
    // Moves the inventory grid by whole rows (negative: up), within the rows there are.
    void ScrollItems(int rows);
    // Acts on a pressed button by its object's name; the dispatch table is in Menu.cpp.
    void HitButton(Object* hit);
    void StoryModeType(int step);
    void GameType(Object* button);
    void ItemMenu(Object* button);
    void ShopMenu(Object* button);
    void MultiplayerSelectMode(Object* button);
    // The tester-only buttons ("b_additem", the free test weapon) are there only in developer mode
    // (Profile::developerMode) and inactive otherwise. Runs before the first frame; a panel that
    // switches developer mode calls it again.
    void ShowDeveloperButtons();

    // The world x of each screen; the menu object stands there to show it.
    static constexpr float kShopX = -100, kStoryX = 0, kArenaX = 100, kItemsX = 200, kInfoX = 300,
                           kWheelX = 400, kAchievementsX = 500;

    // Content rule: the menu sits on "Menu" and the hidden codes' settings file reads well.
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

    // First start of a profile: writes the fresh profile once.
    void Awake() override;
    // Before the first frame: texts, markers, the story scene, the wheel after an even level.
    void Start() override;
    // In this order: bonus timer, name field, hidden codes, touches, the equipped frame.
    void Update() override;

private:
    void initialiseProfile();
    void showScreen(float x);
    void followScreenWithFields();
    void readNameField();
    void readCodeField();
    void applyCode(const std::string& text, Object& field);
    void pickTouched();
    void touchItem(Object& tile);
    void chooseStoryScene(int highestRandom);
    std::string arenaScene();
    void showRewardedVideo(std::function<void(Menu&)> payout, std::string_view what);
    void doSpin();
    void clickEffect(Object& button);

    std::optional<HiddenCodes> codes_;
    std::string codeSeen_;  // the codes field as of the last frame: a code acts when typed, once
};

}  // namespace tb
