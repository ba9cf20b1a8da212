/*
 * Shows the stored settings and carries out presses on the panel's buttons. A touch found in
 * Update goes to Press, which hands it to a handler by the button's name; the handler writes the
 * profile first, then passes the change on to the world, the reminders or the menu. Refresh draws
 * everything from the profile again, so it has to come after the write. A language change skips it
 * and reloads the scene, with gReopenInfo carrying the wish to return here across the reload.
 */
#include "retention/SettingsPanel.h"

#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UiText.h"
#include "menu/Menu.h"
#include "profile/PlayerSettings.h"
#include "profile/Profile.h"
#include "retention/NotyManager.h"

#include <spdlog/spdlog.h>

#include <cmath>

namespace tb {

namespace {

// A language change loads the menu again; the new scene's panel then brings the menu back here.
bool gReopenInfo = false;

// Draws one volume as text and bar; either object may be missing without stopping the other.
void showVolume(Object* fill, Object* value, int percent, float barWidth) {
    if (value) setText(value, std::to_string(percent) + "%");
    if (!fill) return;
    // A size of 0 would draw the sprite at its own size.
    fill->SetActive(percent > 0);
    const float width = barWidth * percent / PlayerSettings::kFullVolume;
    if (auto* sprite = fill->GetComponent<SpriteRenderer>()) sprite->size.x = width;
    glm::vec3 p = fill->localPosition();
    // The fill is placed by its centre, so it shifts left by half of what is missing: at 80% of a
    // bar 3 wide, width is 2.4 and x is -0.3, which spans -1.5 to 0.9 and keeps the left end
    // fixed.
    fill->setLocalPosition({(width - barWidth) / 2, p.y, p.z});
}

void showToggle(World& world, Object* toggle, bool on) {
    if (!toggle) return;
    if (auto* sprite = toggle->GetComponent<SpriteRenderer>())
        sprite->sprite.name = on ? "ui/button_green" : "ui/button_red";
    setText(toggle->findChild("label"), localText(world, on ? "ON" : "OFF"));
}

// Null in a scene without the object or its component, so callers must check.
NotyManager* reminders(World& world) {
    Object* o = world.FindAny("Notifications");
    NotyManager* noty = o ? o->GetComponent<NotyManager>() : nullptr;
    if (!noty) spdlog::debug("SettingsPanel: no NotyManager on \"Notifications\" in this scene");
    return noty;
}

}  // namespace

// The check on barWidth returns an empty string for a good value and the complaint for a bad one;
// 0 and 100 themselves are refused.
void SettingsPanel::Describe(TypeBuilder<SettingsPanel>& t) {
    t.field("musicFill", &SettingsPanel::musicFill)
        .field("soundFill", &SettingsPanel::soundFill)
        .field("musicValue", &SettingsPanel::musicValue)
        .field("soundValue", &SettingsPanel::soundValue)
        .field("languageMark", &SettingsPanel::languageMark)
        .field("remindersToggle", &SettingsPanel::remindersToggle)
        .field("developerToggle", &SettingsPanel::developerToggle)
        .field("developerRow", &SettingsPanel::developerRow)
        .field("barWidth", &SettingsPanel::barWidth,
               +[](const float& v) { return v > 0 && v < 100 ? std::string() : std::string("must be above 0 and below 100"); })
        .field("versionTaps", &SettingsPanel::versionTaps)
        .method("Press", &SettingsPanel::Press)
        .method("Refresh", &SettingsPanel::Refresh);
}

// The row follows the profile here whatever state the scene gave it; later only the version taps
// switch it on.
void SettingsPanel::Start() {
    if (Object* row = developerRow.get()) row->SetActive(Profile::of(world()).developerMode());
    Refresh();
}

void SettingsPanel::Update() {
    if (gReopenInfo) {
        // Cleared before the lookup, so a scene without a "Menu" drops the request instead of
        // leaving it for a later one.
        gReopenInfo = false;
        if (Object* menu = world().FindAny("Menu")) menu->setPosition({Menu::kInfoX, 0, 0});
    }
    // The flag is the one LateUpdate left in the frame before, as the camera may have moved since.
    if (!inViewLastFrame_ || !world().input().pointerPressed()) return;
    Collider2D* hit = pickFromCamera(world());
    if (!hit) return;
    Object& button = hit->gameObject();
    // Other buttons of the scene carry the same tag; only those below this object belong to the
    // panel.
    if (button.tag == "Button" && button.isDescendantOf(gameObject())) Press(button.name());
}

void SettingsPanel::LateUpdate() {
    // The menu moves its camera onto a screen to show it.
    Camera* camera = Camera::main();
    // Only x is compared, to within one world unit; without a main camera the panel counts as out
    // of view.
    inViewLastFrame_ = camera && std::abs(camera->gameObject().position().x - gameObject().position().x) < 1;
}

// The result tells whether the name is known, not whether anything changed: the language already
// in use also gives true.
bool SettingsPanel::Press(std::string name) {
    if (name == "b_musicDown" || name == "b_musicUp") changeVolume(true, name == "b_musicUp" ? 1 : -1);
    else if (name == "b_soundDown" || name == "b_soundUp") changeVolume(false, name == "b_soundUp" ? 1 : -1);
    else if (name == "b_langSystem") chooseLanguage("");
    else if (name == "b_langEnglish") chooseLanguage("English");
    else if (name == "b_langRussian") chooseLanguage("Russian");
    else if (name == "b_reminders") toggleReminders();
    else if (name == "b_devMode") toggleDeveloperMode();
    else if (name == "b_version") {
        // Taps go on counting past the limit, but once the row is active they do nothing more.
        if (++versionTaps >= kTapsToShowDeveloperRow)
            if (Object* row = developerRow.get(); row && !row->activeSelf()) {
                row->SetActive(true);
                Refresh();
            }
    } else {
        return false;
    }
    return true;
}

void SettingsPanel::Refresh() {
    World& w = world();
    Profile profile = Profile::of(w);
    const PlayerSettings settings = PlayerSettings::read(profile);
    showVolume(musicFill.get(), musicValue.get(), settings.musicVolume, barWidth);
    showVolume(soundFill.get(), soundValue.get(), settings.soundVolume, barWidth);
    // Any language other than the two named puts the mark on the system button.
    const char* chosen = settings.language == "English"   ? "b_langEnglish"
                         : settings.language == "Russian" ? "b_langRussian"
                                                          : "b_langSystem";
    if (Object* mark = languageMark.get())
        if (Object* button = gameObject().findChild(chosen)) mark->setPosition(button->position());
    showToggle(w, remindersToggle.get(), settings.reminders);
    showToggle(w, developerToggle.get(), profile.developerMode());
}

void SettingsPanel::changeVolume(bool music, int step) {
    Profile profile = Profile::of(world());
    PlayerSettings settings = PlayerSettings::read(profile);
    int& volume = music ? settings.musicVolume : settings.soundVolume;
    // To the next ten up or down, so a hand-edited 35 lands on the tens again.
    const int ten = PlayerSettings::kVolumeStep;
    // Whole-number division finds the next ten: 35 goes up to (3 + 1) * 10 = 40 and down to (44 /
    // 10 - 1) * 10 = 30, while 40 goes to 50 or 30. No limit is applied here: 100 up gives 110 and
    // 0 down gives -10, handed to the setter as they are.
    volume = step > 0 ? (volume / ten + 1) * ten : ((volume + ten - 1) / ten - 1) * ten;
    if (music) PlayerSettings::setMusicVolume(profile, volume);
    else PlayerSettings::setSoundVolume(profile, volume);
    // Read again, so that what is heard is what the profile now holds, not the local copy changed
    // above.
    PlayerSettings::read(profile).apply(world());
    Refresh();
}

void SettingsPanel::chooseLanguage(std::string_view language) {
    Profile profile = Profile::of(world());
    // A press on the language already chosen must not reload the scene.
    if (PlayerSettings::read(profile).language == language) return;
    PlayerSettings::setLanguage(profile, language);
    PlayerSettings::read(profile).apply(world());
    // Every label takes its language before its first frame: the screen is built again in the new one.
    gReopenInfo = true;
    // The flag has to be set before this; it lives outside the component because the new scene has
    // a new panel, whose Start does the drawing.
    world().ReloadScene();
}

void SettingsPanel::toggleReminders() {
    Profile profile = Profile::of(world());
    const bool on = !PlayerSettings::read(profile).reminders;
    PlayerSettings::setReminders(profile, on);
    // The setting is stored before this point because NotyManager only cancels while reminders are
    // off; scheduling first would leave none pending. Without a manager in the scene just the
    // setting changes.
    if (NotyManager* noty = reminders(world())) {
        if (!on) {
            noty->CancelAll();
        } else {
            noty->Notify();
            noty->Notify4();
            noty->Notify2();
            noty->Notify6();
        }
    }
    Refresh();
}

void SettingsPanel::toggleDeveloperMode() {
    Profile profile = Profile::of(world());
    // Any stored value other than 1 counts as off here, so the press turns it into 1.
    profile.set(key::DevMode, profile.get(key::DevMode) == 1 ? 0 : 1);
    // Refresh redraws just this panel's toggle; the menu's own developer buttons are brought up to
    // date by Menu, after the key is written.
    if (Object* menu = world().FindAny("Menu"))
        if (auto* m = menu->GetComponent<Menu>()) m->ShowDeveloperButtons();
    Refresh();
}

}  // namespace tb
