/*
 * Checks the Russian labels from two sides: what a label reads once a scene runs, and which labels
 * the content check reports. The first side goes through showLabel, which writes a one-object
 * scene, runs it under the language in force and copies out the text left in each component. The
 * second side starts no world: it writes templates and scenes to a temporary folder, passes that
 * folder to checkContent and compares the problems by file, JSON pointer and a piece of the
 * message.
 */
#include "retention/translateLanguages.h"

#include "engine/runtime/ContentCheck.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "game/GameComponents.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace tb;
using nlohmann::json;

namespace {

// What a label on one object reads after its first frame.
struct Shown {
    // A field stays empty when the object lacks that component, so a row that leaves a field out
    // also expects no text there.
    std::string mesh, ui, button, input;
};

// The language must be set before the call, since the scene starts and runs inside it. With
// startsInactive the label sits out one frame hidden, is switched on and gets a second frame, so
// the text returned is that of its first active frame.
Shown showLabel(const json& components, bool startsInactive = false) {
    test::TestWorld t;
    // The doubled braces around the object make "objects" an array of one; without them nlohmann
    // would read the pairs as a single object.
    t.write("scenes/S.json",
            json{{"scene", "S"}, {"objects", {{{"name", "label"}, {"active", !startsInactive}, {"components", components}}}}}
                .dump());
    World& w = t.startScene("S", nullptr, nullptr);
    // The lookup comes before the label is switched on, so it relies on FindAny returning inactive
    // objects too.
    Object& label = *w.FindAny("label");
    t.frames(1);
    if (startsInactive) {
        label.SetActive(true);
        t.frames(1);
    }
    Shown out;
    if (auto* c = label.GetComponent<TextMesh>()) out.mesh = c->text;
    if (auto* c = label.GetComponent<UiText>()) out.ui = c->text;
    if (auto* c = label.GetComponent<UiButton>()) out.button = c->label;
    if (auto* c = label.GetComponent<UiInputField>()) out.input = c->placeholder;
    return out;
}

json mesh(const char* text) { return {{"type", "TextMesh"}, {"text", text}}; }
json ui(const char* text) { return {{"type", "UiText"}, {"text", text}}; }
// The canvass flag picks the target: false for a text mesh, true for a UI text, a button's label
// or an input field's placeholder.
json translation(const char* rus, bool canvass = false) {
    return {{"type", "translateLanguages"}, {"rus", rus}, {"canvass", canvass}};
}

TEST(translateLanguages, PutsTheRussianLabelInPlaceOnlyWhenTheLanguageIsRussian) {
    const struct {
        const char* what;
        const char* language;
        json components;
        Shown expected;
        // Last and defaulted, so that only the row about a hidden object has to give it.
        bool startsInactive = false;
    } cases[] = {
        {"Russian", "Russian", {mesh("TWO WORDS"), translation("ДВА СЛОВА")}, {.mesh = "ДВА СЛОВА"}},
        {"an empty rus keeps the scene's text", "Russian", {mesh("TWO WORDS"), translation("")}, {.mesh = "TWO WORDS"}},
        {"English", "English", {mesh("TWO WORDS"), translation("ДВА СЛОВА")}, {.mesh = "TWO WORDS"}},
        {"Ukrainian reads English", "uk", {mesh("TWO WORDS"), translation("ДВА СЛОВА")}, {.mesh = "TWO WORDS"}},
        {"a star breaks the line", "Russian", {mesh("TWO WORDS"), translation("ДВА*СЛОВА")}, {.mesh = "ДВА\nСЛОВА"}},
        {"so does a backslash and n", "Russian", {mesh("TWO WORDS"), translation(R"(ДВА\nСЛОВА)")},
         {.mesh = "ДВА\nСЛОВА"}},
        {"every one of them, and a lone backslash stays", "Russian", {mesh("ABC"), translation(R"(А*Б\nВ**\)")},
         {.mesh = "А\nБ\nВ\n\n\\"}},
        {"canvass: the UI text, not the text mesh beside it", "Russian",
         {mesh("MESH"), ui("UI"), translation("ИНТЕРФЕЙС", true)}, {.mesh = "MESH", .ui = "ИНТЕРФЕЙС"}},
        {"no canvass: the text mesh, not the UI text", "Russian", {mesh("MESH"), ui("UI"), translation("СЕТКА")},
         {.mesh = "СЕТКА", .ui = "UI"}},
        {"a text mesh's form finds no UI text to change", "Russian", {ui("UI"), translation("СЕТКА")}, {.ui = "UI"}},
        {"canvass: a UI button's label", "Russian",
         {{{"type", "UiButton"}, {"label", "RELEASE"}}, translation("БРОСИТЬ", true)}, {.button = "БРОСИТЬ"}},
        {"canvass: an input field's placeholder", "Russian",
         {{{"type", "UiInputField"}, {"placeholder", "your name"}}, translation("ваше имя", true)}, {.input = "ваше имя"}},
        {"an object that starts hidden changes on its first frame", "Russian", {mesh("LATER"), translation("ПОЗЖЕ")},
         {.mesh = "ПОЗЖЕ"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be in place before showLabel starts the scene, and lasts until the end of this
        // row.
        test::ScopedLanguage language(c.language);
        const Shown shown = showLabel(c.components, c.startsInactive);
        // All four texts are compared in each row, so a translation that lands in the wrong
        // component fails as well as one that is missing.
        EXPECT_EQ(shown.mesh, c.expected.mesh);
        EXPECT_EQ(shown.ui, c.expected.ui);
        EXPECT_EQ(shown.button, c.expected.button);
        EXPECT_EQ(shown.input, c.expected.input);
    }
}

// The content check finds every label a Russian player would read in English, and points at the
// place to write its Russian form.
TEST(translateLanguages, ContentCheckNamesEachLabelLeftWithoutItsRussianForm) {
    // checkContent is given only a folder, so the game's component types go into the global
    // registry before it runs.
    registerGameComponents(TypeRegistry::global());
    // A button whose label a copy sets: the label has its translateLanguages, empty.
    const char* button = R"({"template": "B", "object": {"name": "b", "children": [
        {"name": "label", "components": [{"type": "TextMesh", "text": ""}, {"type": "translateLanguages", "rus": ""}]}]}})";
    // A button with a label of its own.
    const char* played = R"({"template": "P", "object": {"name": "p", "children": [
        {"name": "label", "components": [{"type": "TextMesh", "text": "PLAY"}, {"type": "translateLanguages", "rus": "ИГРАТЬ"}]}]}})";
    // A button whose label the game's code writes.
    const char* coded = R"({"template": "C", "object": {"name": "c", "children": [
        {"name": "label", "components": [{"type": "TextMesh", "text": "LEVEL 1"}, {"type": "untranslatedText", "reason": "set by code"}]}]}})";
    // Wraps one object as the whole scene, which is why the expected pointers into it begin with
    // /objects/0.
    auto scene = [](const char* objects) { return std::string(R"({"scene": "S", "objects": [)") + objects + "]}"; };
    // The pointers are JSON pointers, where a slash inside a key is written ~1: the key
    // "label/TextMesh.text" under "set" becomes /objects/0/set/label~1TextMesh.text. A row whose
    // file is empty expects no problem at all, and its pointer and message are not read.
    const struct {
        const char* what;
        std::string scene;
        const char* file;     // where the problem is, empty when there is none
        const char* pointer;
        const char* message;
    } cases[] = {
        {"a text mesh alone", scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "PAUSED"}]})"),
         "scenes/S.json", "/objects/0/components/0/text", "\"PAUSED\" has no Russian form"},
        {"an empty Russian form",
         scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "PAUSED"}, {"type": "translateLanguages"}]})"),
         "scenes/S.json", "/objects/0/components/0/text", "has no Russian form"},
        {"Cyrillic letters are letters too",
         scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "Привет"}]})"), "scenes/S.json",
         "/objects/0/components/0/text", "has no Russian form"},
        {"a UI text's form must say canvass",
         scene(R"({"name": "A", "components": [{"type": "UiText", "text": "Hint"}, {"type": "translateLanguages", "rus": "Совет"}]})"),
         "scenes/S.json", "/objects/0/components/0/text", "set \"canvass\": true"},
        {"a text mesh's form must not",
         scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "Hint"}, {"type": "translateLanguages", "rus": "Совет", "canvass": true}]})"),
         "scenes/S.json", "/objects/0/components/0/text", "set \"canvass\": false"},
        {"a form on an object with no label",
         scene(R"({"name": "A", "components": [{"type": "translateLanguages", "rus": "Совет"}]})"), "scenes/S.json",
         "/objects/0/components/0/rus", "finds no text mesh"},
        {"a copy that sets the text and not its form", scene(R"({"template": "B", "set": {"label/TextMesh.text": "SHOP"}})"),
         "scenes/S.json", "/objects/0/set/label~1TextMesh.text", "set \"label/translateLanguages.rus\" beside it"},
        {"a copy that changes the text but keeps the template's form",
         scene(R"({"template": "P", "set": {"label/TextMesh.text": "SHOP"}})"), "scenes/S.json",
         "/objects/0/set/label~1TextMesh.text", "written for the earlier text"},
        {"a button label in a UI button", scene(R"({"name": "A", "components": [{"type": "UiButton", "label": "GO"}]})"),
         "scenes/S.json", "/objects/0/components/0/label", "\"canvass\": true"},
        {"numbers and signs read the same everywhere",
         scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "+3000 ▶ 1:2"}]})"), "", "", ""},
        {"a label with its form", scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "PAUSED"}, {"type": "translateLanguages", "rus": "ПАУЗА"}]})"),
         "", "", ""},
        {"a label marked", scene(R"({"name": "A", "components": [{"type": "TextMesh", "text": "VS"}, {"type": "untranslatedText", "reason": "the same in Russian"}]})"),
         "", "", ""},
        {"a copy that sets both",
         scene(R"({"template": "B", "set": {"label/TextMesh.text": "SHOP", "label/translateLanguages.rus": "МАГАЗИН"}})"), "",
         "", ""},
        {"a copy that changes only the Russian form",
         scene(R"({"template": "P", "set": {"label/translateLanguages.rus": "ВПЕРЁД"}})"), "", "", ""},
        {"a copy of a label the code writes", scene(R"({"template": "C", "set": {"label/TextMesh.text": "LEVEL 2"}})"), "",
         "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so no scene of an earlier row is checked again.
        test::TempDir dir;
        // All three templates are present in every row, used or not. Each must therefore pass the
        // check by itself: B has an empty label, P has its Russian form and C is marked
        // untranslated. A problem in one of them would upset the count in every row.
        dir.write("templates/B.json", button);
        dir.write("templates/P.json", played);
        dir.write("templates/C.json", coded);
        dir.write("scenes/S.json", c.scene);
        const std::vector<ContentProblem> problems = checkContent(dir.path().string());
        std::string all;
        for (const ContentProblem& p : problems) all += p.toString() + "\n";
        // Tests the first character, which is the terminating zero for an empty string.
        if (!*c.file) {
            EXPECT_TRUE(problems.empty()) << all;
            continue;
        }
        // Stops the test here on a wrong count, because the lines below read problems[0].
        ASSERT_EQ(problems.size(), 1u) << all;
        EXPECT_EQ(problems[0].file, dir.file(c.file));
        EXPECT_EQ(problems[0].pointer, c.pointer);
        // The row holds only a fragment, so the rest of the message may be reworded freely.
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    }
}

TEST(translateLanguages, ContentCheckNamesATemplatesOwnLabelOnceInItsOwnFile) {
    registerGameComponents(TypeRegistry::global());
    test::TempDir dir;
    dir.write("templates/T.json", R"({"template": "T", "object": {"name": "t", "children": [
        {"name": "title", "components": [{"type": "TextMesh", "text": "VICTORY!"}]}]}})");
    // Two scenes hold a copy: still one mistake, in the template.
    dir.write("scenes/S1.json", R"({"scene": "S1", "objects": [{"template": "T"}]})");
    // Together with S1 this makes three copies of T, so a check that reported per copy would give
    // three problems, and one that reported per scene two.
    dir.write("scenes/S2.json", R"({"scene": "S2", "objects": [{"template": "T"}, {"template": "T"}]})");
    const std::vector<ContentProblem> problems = checkContent(dir.path().string());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, dir.file("templates/T.json"));
    // The path runs through the template's own "object", not through a scene's "objects".
    EXPECT_EQ(problems[0].pointer, "/object/children/0/components/0/text");
}

}  // namespace
