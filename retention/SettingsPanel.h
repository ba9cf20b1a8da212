#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string_view>

namespace tb {

template <class T> class TypeBuilder;

// The settings on the info screen, kept in the profile (PlayerSettings): music and sound-effect volumes in
// steps of 10%, the language (the system's, English or Russian), reminders on or off, and the developer
// mode. Its buttons are world buttons tagged "Button" like the menu's, under this object; it picks the
// touches itself, so the menu's table stays as it is (the menu still plays its click and press effect).
//
// - A volume is heard at once, music and effects apart; the menu's sound button still mutes both.
// - A new language is shown at once: the menu scene loads again and opens on this screen.
// - Reminders off cancels every pending reminder (NotyManager.CancelAll); on schedules all four from now.
// - The developer mode's row shows only while developer mode is on, or after seven taps on the version
//   label: a player does not meet it by accident.
class SettingsPanel : public Component {
public:
    static void Describe(TypeBuilder<SettingsPanel>& t);

    static constexpr int kTapsToShowDeveloperRow = 7;

    ObjRef musicFill;        // the music bar's fill, drawn from the bar's left end
    ObjRef soundFill;
    ObjRef musicValue;       // the text "80%"
    ObjRef soundValue;
    ObjRef languageMark;     // the frame on the chosen language's button
    ObjRef remindersToggle;  // a button with a "label" child that reads ON or OFF
    ObjRef developerToggle;
    ObjRef developerRow;     // the developer mode's label and toggle
    float barWidth = 3;      // world units of a full bar
    int versionTaps = 0;     // on the version label in this visit

    // Before the first frame: shows what the profile holds.
    void Start() override;
    // Acts on a touch of one of its buttons; after a language change, reopens this screen.
    void Update() override;
    // Notes whether its screen is in view, so that the touch that brings the screen into view (the
    // menu's "b_info") is not also taken for a touch on it.
    void LateUpdate() override;

    // What a press of its button of that name does (false for a name that is not its own).
    bool Press(std::string name);
    void Refresh();

private:
    void changeVolume(bool music, int step);
    void chooseLanguage(std::string_view language);
    void toggleReminders();
    void toggleDeveloperMode();

    bool inViewLastFrame_ = false;
};

}  // namespace tb
