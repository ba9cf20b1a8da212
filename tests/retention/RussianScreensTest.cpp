/*
 * Plays one long session in Russian through protocol commands and, after each group of steps,
 * scans the scene for text that still holds a Latin word. The scan returns one line per offending
 * text, with the object's path, so an empty string means the screen passed. All groups share one
 * session and one world: the profile, the clock and the loaded scene carry over from one to the
 * next, so their order matters.
 */
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "retention/untranslatedText.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace tb;

namespace {

// Every text a player can see now that holds an English word (two Latin letters or more; "x3" and
// key names aside, the Russian screens have none). A label the content check lets through but
// the code writes in English shows up here.
std::string englishOnScreen(World& w) {
    // Two letters in a row are needed, so "x3" passes while "OK" is reported.
    static const std::regex word("[A-Za-z]{2,}");
    // Cut out of the text before the search: "WASD" alone leaves nothing to match, but "WASD keys"
    // still leaves "keys" and is reported.
    static const std::regex keyNames("WASD");
    std::string found;
    for (Object* o : w.sceneOrder()) {
        // Inactive objects are skipped because the player can't see them, and an object carrying
        // untranslatedText is exempt whatever its text says.
        if (!o->activeInHierarchy() || o->GetComponent<untranslatedText>()) continue;
        // One object may carry several of these components, so each text is looked at separately;
        // a null pointer stands for a component the object lacks.
        for (const std::string* text :
             {o->GetComponent<TextMesh>() ? &o->GetComponent<TextMesh>()->text : nullptr,
              o->GetComponent<UiText>() ? &o->GetComponent<UiText>()->text : nullptr,
              o->GetComponent<UiButton>() ? &o->GetComponent<UiButton>()->label : nullptr,
              o->GetComponent<UiInputField>() ? &o->GetComponent<UiInputField>()->text : nullptr,
              o->GetComponent<UiInputField>() ? &o->GetComponent<UiInputField>()->placeholder : nullptr})
            if (text && std::regex_search(std::regex_replace(*text, keyNames, ""), word))
                found += o->path() + ": \"" + *text + "\"\n";
    }
    return found;
}

// A Russian player's first session: the menu with a typed code, the prize wheel, the next day's
// payout and calendar, the first two lessons, a story battle from its countdown to its result
// screen, an arena win and a survival run's end.
TEST(RussianScreens, EveryScreenAPlayerMeetsReadsRussian) {
    // Declared before the session, so the language is already set when the game starts and is
    // still in place while the session is torn down.
    test::ScopedLanguage language("Russian");
    test::ProtocolSession game;
    // Taken once and used after every load below, which relies on the session keeping the same
    // World across scene changes.
    World& w = game.rt->world();
    // ASSERT_TRUE leaves just this lambda, so a refused command is reported with its reply and the
    // steps after it still run.
    auto send = [&](const std::string& line) {
        const nlohmann::json reply = game.send(line);
        ASSERT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
    };
    // An entry without a load continues on the scene the one before it left. The pause panel is
    // opened in scene "3", loaded for the countdown, and the story victory starts by tapping
    // b_play from there. The calendar's bundle needs the panels brought up by loading the menu on
    // 2031-05-05 and again on 2031-05-06.
    const struct {
        const char* what;
        std::vector<std::string> steps;
    } screens[] = {
        {"the main menu", {R"({"cmd":"load","scene":"MainMenu"})", R"({"cmd":"step","frames":3})"}},
        {"a code's reply on the info screen",
         {R"({"cmd":"set","object":"Menu","component":"Transform","field":"position","value":[300,0,0]})",
          R"({"cmd":"step","frames":2})",
          R"({"cmd":"set","object":"InputField2","component":"UiInputField","field":"text","value":"warmcap61"})",
          R"({"cmd":"step","frames":2})"}},
        {"the prize wheel after a free spin: the prize and the countdown",
         {R"({"cmd":"set","object":"Menu","component":"Transform","field":"position","value":[400,0,0]})",
          R"({"cmd":"step","frames":2})", R"({"cmd":"tap","object":"b_freeSpin"})", R"({"cmd":"step","frames":320})"}},
        {"the daily payout and the calendar of a later day",
         {R"({"cmd":"clock","set":"2031-05-05T10:00:00"})", R"({"cmd":"load","scene":"MainMenu"})", R"({"cmd":"step","frames":2})",
          R"({"cmd":"clock","set":"2031-05-06T10:00:00"})", R"({"cmd":"load","scene":"MainMenu"})", R"({"cmd":"step","frames":2})"}},
        {"the calendar's bundle",
         {R"({"cmd":"tap","object":"DailyReward/b_destroyParent2"})", R"({"cmd":"step","frames":2})",
          R"({"cmd":"tap","object":"b_getRewards"})", R"({"cmd":"step","frames":2})"}},
        {"the first lesson's welcome", {R"({"cmd":"load","scene":"1"})", R"({"cmd":"step","frames":60})"}},
        {"the first lesson's keys",
         {R"({"cmd":"tap","x":900,"y":300})", R"({"cmd":"axes","h":-1,"v":0})", R"({"cmd":"step","frames":60})",
          R"({"cmd":"axes","h":0,"v":0})", R"({"cmd":"step","frames":2})"}},
        {"the second lesson's first dialog", {R"({"cmd":"load","scene":"2"})", R"({"cmd":"step","frames":150})"}},
        {"a story battle's last countdown word", {R"({"cmd":"load","scene":"3"})", R"({"cmd":"step","frames":150})"}},
        {"the pause panel", {R"({"cmd":"tap","object":"ButtonPause"})", R"({"cmd":"step","frames":2})"}},
        {"the story victory",
         {R"({"cmd":"tap","object":"b_play"})", R"({"cmd":"call","object":"_MainConfig","component":"MainConfig","method":"Victory"})",
          R"({"cmd":"step","frames":400})"}},
        {"an arena victory",
         {R"({"cmd":"load","scene":"1multiplayer1v1"})", R"({"cmd":"step","frames":150})",
          R"({"cmd":"call","object":"_MainConfig","component":"MainConfig","method":"Victory"})", R"({"cmd":"step","frames":400})"}},
        {"a survival run's end",
         {R"({"cmd":"load","scene":"1Survival"})", R"({"cmd":"step","frames":150})",
          R"({"cmd":"call","object":"_MainConfig","component":"MainConfig","method":"Defeat"})", R"({"cmd":"step","frames":400})"}},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        for (const std::string& step : screen.steps) send(step);
        // An EXPECT, so one untranslated screen doesn't keep the later ones from being checked.
        EXPECT_EQ(englishOnScreen(w), "");
    }
}

}  // namespace
