/*
 * Checks the table of Russian forms for the texts in the code, first as a reader of JSON settings
 * and then through localText in a running world. Reading never stops at a bad entry: it records a
 * problem with file and pointer and goes on. Lookup takes the English text as the key and falls
 * back to that same text, so a missing form, another language or a world without content still
 * shows something.
 */
#include "engine/content/TextTable.h"
#include "engine/runtime/EngineWorld.h"

#include "tests/support/ScopedLanguage.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

using namespace tb;
using nlohmann::json;

namespace {

// A translator's slips are named by file and JSON pointer; the entries around them still read.
TEST(TextTable, NamesEachMalformedEntryAndKeepsTheRest) {
    // The number of {} places must match on both sides: "LEVEL {}" has one and "УРОВЕНЬ" none,
    // hence "has 0". In a JSON pointer a slash inside a key is written ~1, so the key A/B is
    // reported as /Russian/A~1B.
    const struct {
        const char* what;
        const char* settings;
        // An empty pointer is not the same as null here: it names the whole document, as when the
        // root is a list.
        const char* pointer;  // of the one problem; null for none
        // Only a part of the message, so its wording can change around it.
        const char* message;
    } cases[] = {
        {"well formed", R"({"comment": "c", "Russian": {"LEVEL {}": "УРОВЕНЬ {}"}})", nullptr, ""},
        {"no table at all", R"({"comment": "c"})", nullptr, ""},
        {"an empty form", R"({"Russian": {"PLAY": ""}})", "/Russian/PLAY", "non-empty text"},
        {"a form that is not a text", R"({"Russian": {"PLAY": 5}})", "/Russian/PLAY", "non-empty text"},
        {"a value lost", R"({"Russian": {"LEVEL {}": "УРОВЕНЬ"}})", "/Russian/LEVEL {}", "has 0"},
        {"a value added", R"({"Russian": {"LEVEL": "УРОВЕНЬ {}"}})", "/Russian/LEVEL", "has 1"},
        {"a brace that is no place", R"({"Russian": {"LEVEL {0}": "УРОВЕНЬ {0}"}})", "/Russian/LEVEL {0}", "the English holds a brace"},
        {"a brace in the form", R"({"Russian": {"LEVEL {}": "УРОВЕНЬ {}}"}})", "/Russian/LEVEL {}", "the Russian form holds a brace"},
        {"a slash in the key", R"({"Russian": {"A/B": 1}})", "/Russian/A~1B", "non-empty text"},
        {"a misspelt language", R"({"Rusian": {"PLAY": "ИГРАТЬ"}})", "/Rusian", "unknown key"},
        {"a list for a table", R"({"Russian": ["ИГРАТЬ"]})", "/Russian", "expected an object"},
        {"not an object", R"(["ИГРАТЬ"])", "", "expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json doc = json::parse(c.settings);
        std::vector<ContentProblem> problems;
        // A new table and problem list for each case, so nothing read earlier can hide or add a
        // problem.
        TextTable table;
        table.read(&doc, "texts.json", problems);
        if (!c.pointer) {
            EXPECT_TRUE(problems.empty()) << problems.front().toString();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << problems.front().toString();
        EXPECT_EQ(problems[0].file, "texts.json");
        EXPECT_EQ(problems[0].pointer, c.pointer);
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    }
    // A malformed entry is left out (its English shows); the good one beside it reads.
    const json doc = json::parse(R"({"Russian": {"PLAY": "", "SHOP": "МАГАЗИН"}})");
    std::vector<ContentProblem> problems;
    TextTable table;
    table.read(&doc, "texts.json", problems);
    EXPECT_EQ(problems.size(), 1u);
    // Null tells the caller to show the English; an empty form must not be stored, or the button
    // would show no text.
    EXPECT_EQ(table.russian("PLAY"), nullptr);
    ASSERT_NE(table.russian("SHOP"), nullptr);
    EXPECT_EQ(*table.russian("SHOP"), "МАГАЗИН");
}

// The code's texts in the player's language, with their values in place.
TEST(TextTable, LocalTextGivesTheRussianFormOnlyInRussian) {
    test::TestWorld t;
    // Written before start(), so the world comes up with this table.
    t.write("settings/texts.json", R"({"Russian": {"LEVEL {}": "УРОВЕНЬ {}", "{} OF {}": "{} ИЗ {}", "FIGHT!": "В БОЙ!"}})");
    World& w = t.start();
    ASSERT_TRUE(t.problems.empty()) << t.problems.front().toString();
    const struct {
        const char* language;
        // A function rather than a string: the text must be looked up inside the loop, after the
        // case's language is set, not while the table of cases is built.
        std::function<std::string()> shown;
        const char* expected;
    } cases[] = {
        {"Russian", [&] { return localText(w, "FIGHT!"); }, "В БОЙ!"},
        {"Russian", [&] { return localText(w, "LEVEL {}", 12); }, "УРОВЕНЬ 12"},
        {"Russian", [&] { return localText(w, "{} OF {}", 3, "10"); }, "3 ИЗ 10"},
        {"Russian", [&] { return localText(w, "MISSING {}", 7); }, "MISSING 7"},
        {"English", [&] { return localText(w, "FIGHT!"); }, "FIGHT!"},
        {"English", [&] { return localText(w, "LEVEL {}", 12); }, "LEVEL 12"},
        {"uk", [&] { return localText(w, "LEVEL {}", 12); }, "LEVEL 12"},
    };
    for (const auto& c : cases) {
        // Must come before shown() and live until the end of the iteration. Any language but
        // Russian, "uk" included, reads English.
        test::ScopedLanguage language(c.language);
        EXPECT_EQ(c.shown(), c.expected) << c.language;
    }
    // A world with no content (a bare test world) reads English.
    EngineWorld bare{Services{}};
    // Russian is set on purpose, so only the lack of content can explain the English text below.
    test::ScopedLanguage language("Russian");
    EXPECT_EQ(localText(bare, "FIGHT!"), "FIGHT!");
}

}  // namespace
