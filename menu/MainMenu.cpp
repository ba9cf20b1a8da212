/*
 * Switches the panels, tab colours and button positions of a mode screen in answer to button
 * names. ModeType shows a panel, CharacterMode switches the weapon list that Start looked up, and
 * SingleType picks a kind of single game and may change sceneName, which StartGame then loads.
 * Buttons are found by object name, and a name that finds no object is passed over.
 */
#include "menu/MainMenu.h"

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace tb {

namespace {

void tint(World& w, const std::string& name, Color c) {
    Object* o = w.Find(name);
    if (!o) return;
    if (auto* image = o->GetComponent<UiImage>()) image->color = c;
    else if (auto* button = o->GetComponent<UiButton>()) button->color = c;
}

}  // namespace

void MainMenu::Describe(TypeBuilder<MainMenu>& t) {
    t.field("sceneName", &MainMenu::sceneName)
        .field("GameModes", &MainMenu::GameModes)
        .field("ScrollViewWeapon", &MainMenu::ScrollViewWeapon)
        .method("StartGame", &MainMenu::StartGame)
        .method("ModeType", &MainMenu::ModeType)
        .method("CharacterMode", &MainMenu::CharacterMode)
        .method("SingleType", &MainMenu::SingleType);
}

void MainMenu::Start() {
    ScrollViewWeapon = world().FindAny("ScrollViewWeapon");
    showMode(0, false);
    showMode(1, true);
    showMode(2, false);
}

void MainMenu::showMode(size_t index, bool shown) {
    // A GameModes list that is too short gives a debug line, while an entry that is there but
    // refers to nothing is passed over silently.
    if (index < GameModes.size()) {
        if (Object* mode = GameModes[index].get()) mode->SetActive(shown);
    } else {
        spdlog::debug("MainMenu: no game mode panel {} on \"{}\"", index, gameObject().name());
    }
}

void MainMenu::StartGame() { world().LoadScene(sceneName); }

// Entry 3 (the items panel) is never hidden here: it keeps whatever state it has when another mode
// is chosen, as the panel always behaved.
void MainMenu::ModeType(std::string name) {
    for (const char* tab : {"b_shop", "b_story", "b_online", "b_items"}) tint(world(), tab, {1, 0.7f, 0, 1});
    tint(world(), name, {1, 1, 1, 1});
    for (size_t i = 0; i < 3; ++i) showMode(i, false);
    // A name that is none of these three, "b_story" included, falls to 1, the story panel.
    size_t shown = name == "b_shop" ? 0 : name == "b_online" ? 2 : name == "b_items" ? 3 : 1;
    showMode(shown, true);
}

void MainMenu::CharacterMode(std::string name) {
    for (const char* tab : {"b_weapon", "b_character", "b_craft"}) tint(world(), tab, {0, 0.5f, 0.55f, 1});
    tint(world(), name, {1, 0.5f, 0, 1});
    Object* list = ScrollViewWeapon.get();
    if (!list) return;
    if (name == "b_weapon") list->SetActive(true);
    else if (name == "b_character" || name == "b_craft") list->SetActive(false);
}

void MainMenu::SingleType(std::string name) {
    World& w = world();
    std::pair<const char*, float> rows[] = {{"bb_training", -31}, {"bb_story", 107}, {"bb_endless", 244}};
    // The three buttons go back to the upper row at y 250 first, so the one chosen earlier does
    // not stay lowered when the new one drops to 140.
    for (auto& [button, x] : rows)
        if (Object* o = w.Find(button)) o->setLocalPosition({x, 250, 0});
    for (const char* o : {"bb_training", "bb_story", "bb_endless", "bb_endless2", "bb_story2"})
        tint(w, o, {0.6f, 0, 0.8f, 1});
    if (name == "bb_training") sceneName = "TrainingRoom";
    float x = 0.01f;
    // The chosen button drops straight down in its own column: "bb_endless" goes to 244, 140. A
    // name outside rows ends at x 0.01.
    for (auto& [button, rowX] : rows)
        if (name == button) x = rowX;
    if (Object* o = w.Find(name)) o->setLocalPosition({x, 140, 0});
    tint(w, name, {1, 0, 0.3f, 1});
    // Choosing "bb_story" also colours "bb_story2"; where no object has the longer name, tint does
    // nothing.
    tint(w, name + "2", {1, 0, 0.3f, 1});
}

}  // namespace tb
