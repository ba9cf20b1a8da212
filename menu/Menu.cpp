/*
 * Runs the main menu: it prepares a new profile, fills the screens, and turns touches and typed
 * text into actions. Awake comes first, then Start fills the fields from the stored profile; after
 * that Update polls the text fields and sends a press through pickTouched to HitButton's table or
 * to touchItem. The profile is the lasting state, while items, lastItem and weapon are copies that
 * must be refreshed after a change, before ItemsGrid draws from them. Screens are changed by
 * moving the menu's own object along x. Payouts tied to a video come back later as callbacks.
 */
#include "menu/Menu.h"

#include "ads/zphAdManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "fx/ButtonClickEffect.h"
#include "menu/ItemsGrid.h"
#include "menu/characterUpgrade.h"
#include "profile/Profile.h"
#include "profile/WeaponInventory.h"

#include <spdlog/spdlog.h>

#include <initializer_list>
#include <set>
#include <utility>

namespace tb {

namespace {

constexpr glm::vec3 kOutOfView{-10000, -3, 0};   // where "b_equip" waits while it has nothing to equip
constexpr glm::vec3 kNewWeaponMark{2.71f, 2.16f, 0};
// Buttons that only testers see (see ShowDeveloperButtons).
constexpr const char* kDeveloperButtons[] = {"b_additem"};

// The story level as the game writes it is a whole number from 1 up. Anything else was edited by
// hand and is played as level 1, so the menu still leads somewhere.
int storyLevel(const Profile& profile) {
    int level = profile.storyLevel("the menu offers level 1").value_or(1);
    if (level >= 1) return level;
    spdlog::warn("Menu: the story level {} is below 1; level 1 is offered", level);
    return 1;
}

// The screens' own components are reached by name, so a modded menu scene that leaves one of them
// out still runs; a missing one is one debug line.
void callByName(Object* on, std::string_view component, std::string_view method, const Value& arg = {}) {
    if (!on) {
        spdlog::debug("Menu: no object for {}.{}", component, method);
        return;
    }
    Component* c = on->GetComponent(component);
    if (!c || !c->invoke(method, arg))
        spdlog::debug("Menu: \"{}\" has no {}.{}", on->name(), component, method);
}

void playSound(Object* o) {
    if (!o) return;
    if (auto* source = o->GetComponent<AudioSource>()) source->Play();
}

}  // namespace

// ---------------------------------------------------------------- hidden codes

std::optional<HiddenCodes> HiddenCodes::read(const nlohmann::json* settings, std::string& why) {
    // All or nothing: the first fault found ends the read with no codes and a reason in why, which
    // is left untouched on success. Start and checkScene both read through here, so they accept
    // the same files.
    if (!settings) {
        why = "the file is missing or does not read as JSON";
        return std::nullopt;
    }
    // contains() comes before operator[], because looking up a missing key with [] on a const json
    // object is undefined behaviour.
    if (!settings->is_object() || !settings->contains("codes") || !(*settings)["codes"].is_object()) {
        why = "expected {\"codes\": {...}, \"videoScene\": \"...\"}";
        return std::nullopt;
    }
    const nlohmann::json& codes = (*settings)["codes"];
    HiddenCodes out;
    // Pairing a key with the member it fills lets the checks below be written once. A repeat is
    // reported under the later key: if rankJump and weaponGift are both "abc", the reason names
    // codes/weaponGift.
    std::pair<const char*, std::string*> entries[] = {{"rankJump", &out.rankJump},
                                                      {"weaponGift", &out.weaponGift},
                                                      {"resourceGift", &out.resourceGift},
                                                      {"maxResources", &out.maxResources},
                                                      {"videoRecording", &out.videoRecording}};
    std::set<std::string> seen;
    for (auto& [key, target] : entries) {
        auto it = codes.find(key);
        // An empty code would match the empty field on every frame.
        if (it == codes.end() || !it->is_string() || it->get<std::string>().empty()) {
            why = std::string("codes/") + key + " must be a non-empty text";
            return std::nullopt;
        }
        *target = it->get<std::string>();
        // applyCode tests the codes one after another and stops at the first match, so a repeated
        // code would make the later one unreachable.
        if (!seen.insert(*target).second) {
            why = std::string("codes/") + key + " repeats the code \"" + *target + "\"";
            return std::nullopt;
        }
    }
    auto scene = settings->find("videoScene");
    if (scene == settings->end() || !scene->is_string() || scene->get<std::string>().empty()) {
        why = "videoScene must name the video-recording scene";
        return std::nullopt;
    }
    out.videoScene = scene->get<std::string>();
    return out;
}

std::string HiddenCodes::settingsFile(const ContentDb& content) {
    return content.dir("settings") + "/" + kSettingsName + ".json";
}

// ---------------------------------------------------------------- field table

void Menu::Describe(TypeBuilder<Menu>& t) {
    // The strings are not tied to the C++ names by the compiler. A member that is renamed has to
    // keep its string if scenes or by-name calls rely on it.
    t.field("sceneNameLoad", &Menu::sceneNameLoad)
        .field("items", &Menu::items)
        .field("itemOne", &Menu::itemOne)
        .field("lastItem", &Menu::lastItem)
        .field("selectedItem", &Menu::selectedItem)
        .field("weapon", &Menu::weapon)
        .field("itemPrefab", &Menu::itemPrefab)
        .field("upgradeWeaponPanel", &Menu::upgradeWeaponPanel)
        .field("pickItem", &Menu::pickItem)
        .field("bg_buttonMain", &Menu::bg_buttonMain)
        .field("weapSelect", &Menu::weapSelect)
        .field("storeModeNum", &Menu::storeModeNum)
        .field("instaRew", &Menu::instaRew)
        .field("itemsRow", &Menu::itemsRow)
        .method("SetGoldGem", &Menu::SetGoldGem)
        .method("AddWeaponItem", &Menu::AddWeaponItem)
        .method("CreateWeaponItem", &Menu::CreateWeaponItem)
        .method("DeleteWeaponItem", &Menu::DeleteWeaponItem)
        .method("UpdateItemsView", &Menu::UpdateItemsView)
        .method("ReloadItems", &Menu::ReloadItems)
        .method("ScrollItems", &Menu::ScrollItems)
        .method("HitButton", &Menu::HitButton)
        .method("StoryModeType", &Menu::StoryModeType)
        .method("GameType", &Menu::GameType)
        .method("ItemMenu", &Menu::ItemMenu)
        .method("ShopMenu", &Menu::ShopMenu)
        .method("MultiplayerSelectMode", &Menu::MultiplayerSelectMode)
        .method("ShowDeveloperButtons", &Menu::ShowDeveloperButtons);
}

Menu* Menu::find(const World& world) {
    // A missing object and one without the component both give null, so callers must test the
    // result. checkScene reports a menu that sits under another name, since this lookup would miss
    // it.
    Object* holder = world.Find("Menu");
    return holder ? holder->GetComponent<Menu>() : nullptr;
}

// ---------------------------------------------------------------- creation and first frame

void Menu::Awake() {
    World& w = world();
    // Must come before initialiseProfile: its AddWeaponItem draws the grid, and place() puts this
    // frame on the equipped weapon's tile.
    weapSelect = w.Find("weapSelect");
    if (Profile::of(w).get(key::firstStart) != 0) {
        w.Destroy(w.FindAny("tutorial_Hand"));
        return;
    }
    initialiseProfile();
    // No weekly calendar on the very first day.
    w.Destroy(w.FindAny("WeekReward"));
    if (Object* hand = w.FindAny("tutorial_Hand")) hand->setPosition({0, 0, 0});
}

// The order matters to nobody reading the profile later, but it is the order a profile written by
// an earlier version of the game has, so the two can be compared key by key.
void Menu::initialiseProfile() {
    Profile profile = Profile::of(world());
    profile.set(key::noads, 1);
    profile.set(key::DoWeapRew, -2);
    profile.set(key::MultiplayerMode, Profile::kArena1v1);
    profile.set(key::Name, localText(world(), "Player {}", world().random().range(3111, 9878)));
    profile.set(key::gold, 2000);
    profile.set(key::gem, 15);
    profile.set(key::charLevel, 1);
    profile.set(key::skinOwned(0), 1);
    // Goes through the inventory instead of a plain set, so the stored record, the menu's item
    // list and the grid are brought up to date together.
    AddWeaponItem(1);
    profile.set(key::StoryLevel, "1");
    // From here on Awake takes the profile for an existing one and does not write these starting
    // values again.
    profile.set(key::firstStart, 1);
    profile.set(key::rank, 99);
}

void Menu::Start() {
    World& w = world();
    Profile profile = Profile::of(w);
    if (profile.get(key::MultiplayerMode).empty()) profile.set(key::MultiplayerMode, Profile::kArena1v1);
    // The reward behind this button is given once; b_insta stores the flag when it is pressed.
    if (profile.get(key::instag) == 1) w.Destroy(w.FindAny("b_insta"));
    ShowDeveloperButtons();
    // Adds nothing: with zero amounts the call just writes the current balance into the labels.
    SetGoldGem(0, 0);
    chooseStoryScene(24);
    setText(w.FindAny("t_numChapter"), profile.storyLevelText());
    if (Object* field = w.FindAny("InputField"))
        if (auto* input = field->GetComponent<UiInputField>()) input->text = profile.get(key::Name);

    // The scene puts the arena marker on "b_1v1"; the other two modes move it.
    const std::string& mode = profile.get(key::MultiplayerMode);
    const char* chosen = mode == Profile::kArena5 ? "b_5players" : mode == Profile::kArena5NoWeapons ? "b_5noweapon" : nullptr;
    if (chosen)
        if (Object* marker = w.FindAny("multiplayerSelect"))
            if (Object* button = w.FindAny(chosen)) marker->setPosition(button->position());

    // Corrected before the stats below are written, so a negative rank is not shown.
    if (profile.get(key::rank) < 0) profile.set(key::rank, 0);
    if (Object* details = w.FindAny("itemsCharacteristics")) details->SendMessage("SetSelected", std::string());
    std::pair<const char*, IntKey> stats[] = {
        {"t_rankPlace", key::rank}, {"t_wins", key::wins}, {"t_lose", key::lose}, {"t_survDeath", key::SurvDeath}};
    for (auto& [text, counter] : stats) setText(w.FindAny(text), std::to_string(profile.get(counter)));

    pickItem = w.FindAny("pickItem");
    bg_buttonMain = w.FindAny("bg_buttonMain");
    // Nothing is selected yet, so the button is shifted far to the left. touchItem brings it back
    // with a fixed local position, so this shift does not have to be undone.
    if (Object* equip = w.FindAny("b_equip")) equip->setPosition(equip->position() - glm::vec3(10000, 0, 0));

    WeaponInventory inventory(w.prefs());
    // UpdateItemsView draws from these copies, so they have to be filled first: items gives the
    // tiles, and weapon names the tile that gets the equipped frame.
    items = inventory.items();
    lastItem = inventory.lastItem();
    weapon = inventory.equippedNumber();
    UpdateItemsView();

    if (profile.get(key::HaveNewWeap) == 1)
        if (Object* marker = w.FindAny("redMarkerItems")) marker->setLocalPosition(kNewWeaponMark);
    Object* notifications = w.FindAny("Notifications");
    callByName(notifications, "NotyManager", "Notify");
    callByName(notifications, "NotyManager", "Notify4");

    // A missing or broken settings file switches the codes off; the content check names it.
    std::string why;
    if (const ContentDb* content = w.content()) {
        codes_ = HiddenCodes::read(content->settings(HiddenCodes::kSettingsName), why);
        if (!codes_) spdlog::warn("Menu: hidden codes are off: {}: {}", HiddenCodes::settingsFile(*content), why);
    }
    // After every second story level the menu opens on the prize wheel.
    if (storyLevel(profile) % 2 == 0) showScreen(kWheelX);
}

// From level 18 on the story is fought in arenas drawn at random; the first visit draws from a
// wider set than the selector does.
void Menu::chooseStoryScene(int highestRandom) {
    // Level 7 gives scene "7". From 18 up the result is a fresh draw, so two calls at the same
    // level can give different scenes.
    int level = storyLevel(Profile::of(world()));
    sceneNameLoad = level < 18 ? std::to_string(level) : std::to_string(world().random().range(18, highestRandom + 1));
}

// x should be one of the screen constants: followScreenWithFields compares the position with them
// by ==, and a value merely close to one would leave both text fields hidden.
void Menu::showScreen(float x) { gameObject().setPosition({x, 0, 0}); }

// ---------------------------------------------------------------- every frame

void Menu::Update() {
    // A timer and a switch in one. b_insta sets it to 1, so the reward comes when it passes 3,
    // about two seconds of game time later; -9999 then fails the test above and stops the count.
    if (instaRew > 0) {
        instaRew += world().time().deltaTime;
        if (instaRew > 3) {
            SetGoldGem(3000, 40);
            instaRew = -9999;
        }
    }
    followScreenWithFields();
    readNameField();
    readCodeField();
    if (world().input().pointerPressed()) pickTouched();
    // Repeated on every frame so that the frame follows the equipped tile wherever it goes. With
    // no live tile for weapon, the frame stays where it was.
    if (Object* frame = weapSelect.get())
        if (Object* tile = ItemsGrid::tile(world(), weapon)) frame->setPosition(tile->position());
}

// The two text fields are drawn on the screen, not in the world, so they would float over every
// screen; each is shown only while its own screen is: the name on the story screen, the codes on
// the info screen.
void Menu::followScreenWithFields() {
    // At kInfoX the code field is switched on and the name field off; on a screen that belongs to
    // neither, both are off. SetActive is called just when the state has to change.
    float x = gameObject().position().x;
    std::pair<const char*, float> fields[] = {{"InputField", kStoryX}, {"InputField2", kInfoX}};
    for (auto& [name, screenX] : fields)
        if (Object* field = world().FindAny(name))
            if (field->activeSelf() != (x == screenX)) field->SetActive(x == screenX);
}

void Menu::readNameField() {
    Object* field = world().FindAny("InputField");
    auto* input = field ? field->GetComponent<UiInputField>() : nullptr;
    if (!input) return;
    // Start put the stored name into the field, so a difference means that the text was edited.
    // Comparing first keeps the profile from being written on every frame.
    Profile profile = Profile::of(world());
    // A cleared field keeps the name the profile has.
    if (!input->text.empty() && input->text != profile.get(key::Name)) profile.set(key::Name, input->text);
}

void Menu::readCodeField() {
    Object* field = world().FindAny("InputField2");
    auto* input = field ? field->GetComponent<UiInputField>() : nullptr;
    if (!input) return;
    // A code acts on the frame it is typed. The video code leaves its text in the field, and a scene
    // that cannot load must not be asked for again on every frame.
    if (input->text == codeSeen_) return;
    codeSeen_ = input->text;
    if (codes_) applyCode(input->text, *field);
}

void Menu::applyCode(const std::string& text, Object& field) {
    // codes_ must be set and field must carry a UiInputField; readCodeField sees to both. text
    // refers to the field's own string, so after show() it holds the reply: it has to be compared
    // before that, as the chain below does.
    Profile profile = Profile::of(world());
    auto show = [&](const char* reply) {
        // The reply is noted as seen, or the next frame would take it for typed text and test it
        // as a code.
        field.GetComponent<UiInputField>()->text = localText(world(), reply);
        codeSeen_ = field.GetComponent<UiInputField>()->text;
    };
    if (text == codes_->rankJump) {
        show("CORRECT! RESTART GAME!");
        // The chapter label is written in Start, so the new level does not appear there until the
        // menu starts again.
        profile.set(key::StoryLevel, "20");
        profile.set(key::winCoef, 10);
    } else if (text == codes_->weaponGift) {
        show("CORRECT!");
        // The profile flag makes this a gift given once. Typing the code again brings the same
        // reply but no second weapon.
        if (profile.get(key::gildbonusgo42) == 0) {
            profile.set(key::gildbonusgo42, 1);
            AddWeaponItem(17);
        }
    } else if (text == codes_->resourceGift) {
        show("CORRECT!");
        if (profile.get(key::warmcap61) == 0) {
            profile.set(key::warmcap61, 1);
            SetGoldGem(70000, 350);
            for (IntKey resource : key::craftResources) profile.add(resource, 500);
        }
    } else if (text == codes_->maxResources) {
        show("CORRECT!");
        // These amounts are set, not added, so a repeat gives nothing further and needs no flag as
        // the two gifts above do. A larger balance is lowered to them.
        for (IntKey rune : key::runes) profile.set(rune, 800);
        profile.set(key::scrollUpgrade, 800);
        profile.set(key::gold, 5000000);
        profile.set(key::gem, 20000);
        for (IntKey resource : key::craftResources) profile.set(resource, 50000);
    } else if (text == codes_->videoRecording) {
        world().LoadScene(codes_->videoScene);
    }
}

void Menu::pickTouched() {
    Collider2D* hit = pickFromCamera(world());
    if (!hit) return;
    Object& touched = hit->gameObject();
    // The tag decides, not the name: an "Untagged" object is passed over, which is how ItemsGrid
    // turns a scroll arrow off. The sound played is the menu's own, so it does not depend on a
    // button that its action may have destroyed.
    if (touched.tag == "Button") {
        HitButton(&touched);
        playSound(&gameObject());
    } else if (touched.tag == "Item") {
        touchItem(touched);
    }
}

void Menu::touchItem(Object& tile) {
    World& w = world();
    if (Object* frame = pickItem.get()) frame->setPosition(tile.position());
    // ItemsGrid names a tile after its record number, so this is the key that b_equip, b_upgrade
    // and b_delete work on. It must be set before the comparison with weapon below.
    selectedItem = tile.name();
    // The equipped record cannot be equipped again.
    if (Object* equip = w.FindAny("b_equip")) {
        if (selectedItem == weapon) equip->setPosition(kOutOfView);
        else equip->setLocalPosition({5.93f, -0.85f, 0});
    }
    if (Object* details = w.FindAny("itemsCharacteristics")) details->SendMessage("SetSelected", selectedItem);
    playSound(&gameObject());
}

// ---------------------------------------------------------------- money and records

void Menu::SetGoldGem(int gold, int gem) {
    // The amounts are changes, not totals, and may be negative, as when b_skillLevelUp passes
    // -price. The balance is not tested here, so a caller that spends has to check it first. The
    // labels are read back from the profile and so show what is stored.
    Profile profile = Profile::of(world());
    if (gold != 0) profile.add(key::gold, gold);
    if (gem != 0) profile.add(key::gem, gem);
    setText(world().FindAny("t_gold"), std::to_string(profile.get(key::gold)));
    setText(world().FindAny("t_gem"), std::to_string(profile.get(key::gem)));
}

void Menu::AddWeaponItem(int numItem) {
    if (Object* marker = world().FindAny("redMarkerItems")) marker->setLocalPosition(kNewWeaponMark);
    WeaponInventory inventory(world().prefs());
    WeaponInventory::Added added = inventory.addPlain(numItem);
    if (!added) return;
    itemOne = inventory.recordText(std::to_string(added.number));
    // weapon is a copy of the stored number. It has to change before ReloadItems, which moves the
    // equipped frame to that record's tile.
    if (added.equipped) weapon = inventory.equippedNumber();
    ReloadItems();
}

void Menu::CreateWeaponItem(std::string hash) {
    WeaponInventory inventory(world().prefs());
    // hash is the record's text, the same thing AddWeaponItem puts into itemOne. If the inventory
    // refuses it, the menu's copies and the grid stay as they are.
    if (!inventory.create(hash)) return;
    itemOne = hash;
    ReloadItems();
}

void Menu::ReloadItems() {
    // Reads the list again from the preferences, so a change made through another inventory object
    // is picked up. weapon is not reread here; code that changes the equipped record has to set
    // it.
    WeaponInventory inventory(world().prefs());
    items = inventory.items();
    lastItem = inventory.lastItem();
    UpdateItemsView();
}

// Takes out the record and its one tile. The other tiles keep their places, so a caller that wants
// the gap closed calls UpdateItemsView afterwards, as b_delete does.
void Menu::DeleteWeaponItem(std::string number) {
    World& w = world();
    if (Object* details = w.FindAny("itemsCharacteristics")) details->SendMessage("SetSelected", std::string());
    // Lifts the frame out of sight by a relative step. Once the record is gone, no live tile
    // carries its number, so a later place() leaves the frame up there.
    if (Object* frame = pickItem.get()) frame->setPosition(frame->position() + glm::vec3(0, 9999, 0));
    WeaponInventory inventory(w.prefs());
    inventory.remove(number);
    items = inventory.items();
    // Only the record's own tile: a number could also be the name of some other object of the scene.
    if (Object* view = w.FindAny("itemsView"))
        if (Object* tile = view->findChild(number)) w.Destroy(tile);
    if (Object* equip = w.FindAny("b_equip")) equip->setPosition(kOutOfView);
}

void Menu::UpdateItemsView() { ItemsGrid::rebuild(*this); }

void Menu::ScrollItems(int rows) {
    // The row may leave its range for a moment: from row 0 a step of -1 gives -1, and place()
    // brings it back to 0.
    itemsRow += rows;
    ItemsGrid::place(*this);
}

// ---------------------------------------------------------------- buttons

void Menu::HitButton(Object* hit) {
    // The first entry whose name matches is run; a name that is not in the table gets no action
    // but still goes on to the click effect. hit is used again after the action, so an action may
    // hand its button to Destroy but must not free it on the spot.
    if (!hit) return;
    using Action = void (*)(Menu&, Object&);
    // The entries are plain function pointers, so their lambdas cannot capture; the menu and the
    // button come as arguments. The table is static and outlives a single menu, so it must hold
    // nothing that belongs to one.
    static const std::pair<std::string_view, Action> table[] = {
        {"b_arrowRight", [](Menu& m, Object&) { m.StoryModeType(1); }},
        {"b_arrowLeft", [](Menu& m, Object&) { m.StoryModeType(-1); }},
        {"b_spin", [](Menu& m, Object&) { m.showRewardedVideo([](Menu& p) { p.doSpin(); }, "the paid spin"); }},
        {"b_spinMenu", [](Menu& m, Object&) { m.showScreen(kWheelX); }},
        {"b_achievements",
         [](Menu& m, Object&) {
             if (Object* marker = m.world().FindAny("redMarkerAchi")) marker->setLocalPosition({-9999, 9999, 0});
             m.showScreen(kAchievementsX);
         }},
        {"b_achi", [](Menu&, Object& b) { callByName(&b, "buttonAchivements", "GetAchiv"); }},
        {"b_freeSpin",
         [](Menu& m, Object&) {
             // The wheel is free again an hour from now.
             Profile::of(m.world()).setTime(key::spine, Clock::addHours(m.world().clock().now(), 1));
             m.doSpin();
         }},
        {"b_info", [](Menu& m, Object&) { m.showScreen(kInfoX); }},
        {"b_sound",
         [](Menu& m, Object& b) {
             AudioSystem* audio = m.world().audio();
             if (!audio) {
                 spdlog::debug("Menu: no audio in this run to switch");
                 return;
             }
             // Not stored: every run starts with sound.
             audio->setMasterVolume(1 - audio->masterVolume());
             if (auto* sprite = b.GetComponent<SpriteRenderer>())
                 sprite->color = {1, 1, 1, audio->masterVolume() == 1 ? 1.f : 0.6f};
         }},
        {"b_shop", [](Menu& m, Object& b) { m.GameType(&b); }},
        {"b_story", [](Menu& m, Object& b) { m.GameType(&b); }},
        {"b_online", [](Menu& m, Object& b) { m.GameType(&b); }},
        {"b_items", [](Menu& m, Object& b) { m.GameType(&b); }},
        {"b_shopRew", [](Menu& m, Object& b) { m.GameType(&b); }},
        {"b_play",
         [](Menu& m, Object&) {
             zphAdManager::Instance().Interstitial->Show("");
             m.world().LoadScene(m.sceneNameLoad);
         }},
        {"b_rateIt",
         [](Menu& m, Object&) {
             Profile::of(m.world()).set(key::RateIts, 100);
             m.world().Destroy(m.world().FindAny("RateItPanel"));
         }},
        {"b_notNow", [](Menu& m, Object&) { m.world().Destroy(m.world().FindAny("RateItPanel")); }},
        {"b_insta",
         [](Menu& m, Object& b) {
             m.world().Destroy(&b);
             // Stored at the press, not at the payout, so Start removes the button from then on.
             // Setting instaRew to 1 starts the timer in Update, which pays.
             Profile::of(m.world()).set(key::instag, 1);
             m.instaRew = 1;
         }},
        {"b_playMultiplayer", [](Menu& m, Object&) { m.world().LoadScene(m.arenaScene()); }},
        {"b_additem",
         [](Menu& m, Object&) {
             // Free weapons are for testers; a press that reaches a hidden button gives nothing.
             if (Profile::of(m.world()).developerMode()) m.AddWeaponItem(m.world().random().range(10, 25));
         }},
        {"b_delete",
         [](Menu& m, Object&) {
             if (m.selectedItem.empty()) return;
             m.DeleteWeaponItem(m.selectedItem);
             m.UpdateItemsView();
         }},
        {"b_shopItem",
         [](Menu& m, Object& b) {
             // An ObjRef, not a pointer: the button may be gone by the time the video has ended
             // and the half second has passed, and the call is then skipped.
             ObjRef offer(&b);
             m.showRewardedVideo(
                 [offer](Menu& p) {
                     // Real time: the press must come even while something holds the game frozen.
                     p.world().Invoke(&p, 0.5f, true, [offer] {
                         if (Object* o = offer.get()) o->SendMessage("ButtonPress");
                     });
                 },
                 "the daily offer");
         }},
        {"b_destroyParent",
         [](Menu& m, Object& b) { m.world().Destroy(b.parent() ? b.parent()->parent() : nullptr); }},
        {"b_destroyParent2", [](Menu& m, Object& b) { m.world().Destroy(b.parent()); }},
        {"b_equip",
         [](Menu& m, Object& b) {
             // Hidden while nothing is selected; a stray press must not unequip the weapon.
             if (m.selectedItem.empty()) return;
             Profile profile = Profile::of(m.world());
             profile.set(key::weapon, m.selectedItem);
             // Read back from the profile so that the menu's copy equals what is stored, and set
             // before the redraw that moves the equipped frame.
             m.weapon = profile.get(key::weapon);
             m.UpdateItemsView();
             b.setPosition(kOutOfView);
         }},
        {"b_upgrade",
         [](Menu& m, Object&) {
             if (m.selectedItem.empty()) return;
             if (!m.upgradeWeaponPanel) {
                 spdlog::debug("Menu: no upgrade panel template set on the menu");
                 return;
             }
             PrefabRef panel{m.upgradeWeaponPanel, {}};
             Object* copy = m.world().Instantiate(panel, m.gameObject().position(), prefabRotation(panel));
             if (!copy) return;
             // The local position below counts from the parent, so the copy has to be placed under
             // "0.weapon" first.
             if (Object* screen = m.world().FindAny("0.weapon")) copy->setParent(screen, true);
             copy->setLocalPosition({0, 0, 0});
             copy->SendMessage("SetUpgradePanel", m.selectedItem);
         }},
        {"b_weapons", [](Menu& m, Object& b) { m.ItemMenu(&b); }},
        {"b_character", [](Menu& m, Object& b) { m.ItemMenu(&b); }},
        {"b_craft", [](Menu& m, Object& b) { m.ItemMenu(&b); }},
        {"b_skin", [](Menu& m, Object& b) { m.ItemMenu(&b); }},
        {"b_offerDay", [](Menu& m, Object& b) { m.ShopMenu(&b); }},
        {"b_chests", [](Menu& m, Object& b) { m.ShopMenu(&b); }},
        {"b_resources", [](Menu& m, Object& b) { m.ShopMenu(&b); }},
        {"b_other", [](Menu& m, Object& b) { m.ShopMenu(&b); }},
        {"b_skillLevelUp",
         [](Menu& m, Object&) {
             World& w = m.world();
             // The character tab untags the button while the price is not there; a press that
             // reaches it anyway (a tag not refreshed yet, a tester's call) must not buy on credit.
             const int price = characterUpgrade::price(Profile::of(w).get(key::charLevel));
             if (Profile::of(w).get(key::gem) < price) {
                 spdlog::debug("Menu: a new skill costs {} gems; refused", price);
                 return;
             }
             m.SetGoldGem(0, -price);
             Object* character = w.FindAny("100.Character");
             if (character) {
                 character->SendMessage("RandomSkill");
                 character->SendMessage("UpdateSkillsInfo");
             } else {
                 spdlog::debug("Menu: no \"100.Character\" for the new skill");
             }
             playSound(w.FindAny("s_skillUpgrade"));
         }},
        {"b_itemsUp", [](Menu& m, Object&) { m.ScrollItems(-1); }},
        {"b_itemsDown", [](Menu& m, Object&) { m.ScrollItems(1); }},
        {"b_buyWeap", [](Menu&, Object& b) { callByName(b.parent(), "itemShopWeapon", "BuyItem"); }},
        {"b_1v1", [](Menu& m, Object& b) { m.MultiplayerSelectMode(&b); }},
        {"b_5players", [](Menu& m, Object& b) { m.MultiplayerSelectMode(&b); }},
        {"b_5noweapon", [](Menu& m, Object& b) { m.MultiplayerSelectMode(&b); }},
        {"b_receive2dailyRew",
         [](Menu& m, Object& b) {
             // The panel the button is on: the menu's own daily payout or the calendar's copy
             // ("DailyReward(Clone)", the one to pay when the button stands elsewhere).
             Object* panel = &b;
             while (panel && !panel->GetComponent("GetResources")) panel = panel->parent();
             // Found now, while the button is there to walk up from, and held as an ObjRef because
             // the panel may be destroyed before the video ends.
             ObjRef daily(panel ? panel : m.world().Find("DailyReward(Clone)"));
             m.showRewardedVideo(
                 [daily](Menu& p) {
                     // The daily bundle is paid a second time.
                     callByName(daily.get(), "GetResources", "SetResource");
                     // The panel goes after one payout, so it cannot pay again. SetGoldGem(0, 0)
                     // then refreshes the labels, since the payout did not go through the menu.
                     p.world().Destroy(daily.get());
                     p.SetGoldGem(0, 0);
                 },
                 "the second daily reward");
         }},
    };
    for (auto& [name, action] : table)
        if (hit->name() == name) {
            action(*this, *hit);
            break;
        }
    clickEffect(*hit);
}

// Tab buttons stay still: they are pressed again and again while the player looks around.
void Menu::clickEffect(Object& button) {
    static const std::set<std::string_view> tabs = {"b_weapons", "b_character", "b_craft",     "b_skin",
                                                    "b_offerDay", "b_chests",   "b_resources", "b_other"};
    // A button that still carries the effect from an earlier press gets no second one.
    if (tabs.count(button.name()) || button.GetComponent<ButtonClickEffect>()) return;
    button.AddComponent<ButtonClickEffect>();
}

// A payout that comes after the menu has gone (a video closes late) pays nothing.
void Menu::showRewardedVideo(std::function<void(Menu&)> payout, std::string_view what) {
    // payout runs later, with the menu handed in as its argument. A payout must use that argument
    // and not a captured Menu, which may no longer exist.
    zphAdManager::Instance().Reward->ShowFor(*this, std::move(payout), what);
}

// Shared by the free spin and the one paid for with a video. Nothing is tested here, so whether a
// spin is due must be settled before the call.
void Menu::doSpin() { callByName(world().FindAny("400.Ruletka"), "Spin", "DoSpin"); }

// A mode the game never writes (a hand-edited profile) would name no scene; the plain arena is
// played instead, and the profile keeps what it holds.
std::string Menu::arenaScene() {
    // The scene name is a number followed by the mode's text. The fallback keeps the number
    // already drawn and replaces just the mode; without content the name is used unchecked.
    std::string number = std::to_string(world().random().range(1, 6));
    std::string scene = number;
    scene += Profile::of(world()).arenaMode("the 1v1 arena is played");
    const ContentDb* content = world().content();
    if (content && !content->hasScene(scene)) {
        spdlog::warn("Menu: no arena scene \"{}\" in the content; the 1v1 arena is played", scene);
        scene = number;
        scene += Profile::kArena1v1;
    }
    return scene;
}

// ---------------------------------------------------------------- selectors

void Menu::StoryModeType(int step) {
    storeModeNum += step;
    // The three modes form a ring: 2 + 1 goes to 0, and 0 - 1 goes to 2. This suits the steps of
    // one that the arrows send.
    if (storeModeNum < 0) storeModeNum = 2;
    if (storeModeNum > 2) storeModeNum = 0;
    Object* view = world().FindAny("storyView");
    auto place = [&](glm::vec3 p) {
        if (view) view->setLocalPosition(p);
    };
    switch (storeModeNum) {
        case 0:
            place({0, 0, 0});
            chooseStoryScene(22);
            break;
        case 1:
            place({0, -200, 0});
            // Drawn again whenever this mode is selected, so leaving it and coming back can choose
            // another scene, such as "3Survival".
            sceneNameLoad = std::to_string(world().random().range(1, 6)) + "Survival";
            break;
        default:
            place({0, -100, 0});
            sceneNameLoad = "TrainingRoom";
            break;
    }
}

void Menu::GameType(Object* button) {
    if (!button) return;
    World& w = world();
    if (Object* highlight = bg_buttonMain.get()) highlight->setPosition(button->position());
    const std::string& name = button->name();
    if (name == "b_shopRew") {
        showScreen(kShopX);
        // The highlight was just placed on b_shopRew, which opens the same screen as b_shop, so it
        // is moved on to the b_shop button.
        if (Object* highlight = bg_buttonMain.get())
            if (Object* shop = w.FindAny("b_shop")) highlight->setPosition(shop->position());
    } else if (name == "b_shop") {
        showScreen(kShopX);
    } else if (name == "b_story") {
        showScreen(kStoryX);
    } else if (name == "b_online") {
        showScreen(kArenaX);
    } else if (name == "b_items") {
        showScreen(kItemsX);
        if (Object* marker = w.FindAny("redMarkerItems")) marker->setLocalPosition({2.71f, 999, 0});
        // The flag is cleared along with the marker; left at 1, it would make Start show the
        // marker again.
        Profile::of(w).set(key::HaveNewWeap, 0);
    }
}

namespace {

void selectTab(World& w, Object* button, const char* frameName, const char* containerName,
               std::initializer_list<const char*> tabs) {
    // The container slides by 100 units for each place in the list: "b_craft", third of the item
    // tabs, gives y 200. The order of tabs must therefore match the order in which the menus are
    // laid out inside the container. A button that is not in the list still gets the frame, but
    // the container stays where it is.
    if (!button) return;
    if (Object* frame = w.FindAny(frameName)) frame->setPosition(button->position());
    float y = 0;
    for (const char* tab : tabs) {
        if (button->name() == tab)
            if (Object* container = w.FindAny(containerName)) container->setLocalPosition({0, y, 0});
        y += 100;
    }
}

}  // namespace

void Menu::ItemMenu(Object* button) {
    selectTab(world(), button, "itemButtonSelect", "ItemMenus", {"b_weapons", "b_character", "b_craft", "b_skin"});
}

void Menu::ShopMenu(Object* button) {
    selectTab(world(), button, "shopButtonSelect", "ShopMenu", {"b_offerDay", "b_chests", "b_resources", "b_other"});
}

void Menu::ShowDeveloperButtons() {
    // Switches both ways, so another call after developer mode has changed brings the buttons into
    // line. b_additem tests the mode again itself when pressed.
    bool on = Profile::of(world()).developerMode();
    for (const char* name : kDeveloperButtons)
        if (Object* button = world().FindAny(name); button && button->activeSelf() != on) button->SetActive(on);
}

void Menu::MultiplayerSelectMode(Object* button) {
    if (!button) return;
    if (Object* marker = world().FindAny("multiplayerSelect")) marker->setPosition(button->position());
    // Start maps the stored mode back to these buttons to place the marker, so a mode added here
    // needs its counterpart there. A name outside the list moves the marker but leaves the profile
    // alone.
    std::pair<const char*, std::string_view> modes[] = {
        {"b_1v1", Profile::kArena1v1}, {"b_5players", Profile::kArena5}, {"b_5noweapon", Profile::kArena5NoWeapons}};
    for (auto& [name, mode] : modes)
        if (button->name() == name) Profile::of(world()).set(key::MultiplayerMode, mode);
}

// ---------------------------------------------------------------- content rule

void Menu::checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    // The search does not stop at the first menu, so each one on a wrongly named object is
    // reported. A scene without a menu is not held to the hidden codes file.
    bool hasMenu = false;
    for (Object* o : world.sceneOrder()) {
        if (!o->GetComponent<Menu>()) continue;
        hasMenu = true;
        if (o->name() != "Menu")
            problems.push_back({scene.file, "",
                                "the menu controller must sit on \"Menu\", where the other screens look for it, "
                                "not on \"" + o->name() + "\""});
    }
    const ContentDb* content = world.content();
    if (!hasMenu || !content) return;
    std::string why;
    // This is the reader Start uses, so a file that passes here also switches the codes on in the
    // game, and a faulty one gives the same reason in both places.
    if (!HiddenCodes::read(content->settings(HiddenCodes::kSettingsName), why))
        problems.push_back({HiddenCodes::settingsFile(*content), "", "the menu's hidden codes: " + why});
}

}  // namespace tb
