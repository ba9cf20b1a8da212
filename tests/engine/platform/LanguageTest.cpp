/*
 * Checks how a language name is picked from three sources: an override, the player's choice and
 * the locale variables of the environment, in that order. These sources are shared by the whole
 * process, so the tests that touch them run on a fixture that clears override and choice and puts
 * the variables back. languageFromLocale is tested on its own because its result depends on the
 * argument alone.
 */
#include "engine/platform/Language.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace tb {
namespace {

// The code before the first separator decides, in either letter case; region, encoding and
// modifier play no part. Unknown codes and the C and POSIX locales give English, and so does the
// full word russian, which is not a code.
TEST(Language, LocaleNamesItsLanguage) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"ru_RU.UTF-8", "Russian"},
        {"en_US", "English"},
        {"de_DE.UTF-8", "German"},
        {"fr_CA", "French"},
        {"es_MX.utf8", "Spanish"},
        {"it_IT@euro", "Italian"},
        {"pt-BR", "Portuguese"},
        {"uk_UA", "Ukrainian"},
        {"be_BY.UTF-8", "Belarusian"},
        {"pl", "Polish"},
        {"tr_TR.ISO-8859-9", "Turkish"},
        {"zh_CN.GB18030", "Chinese"},
        {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},
        {"RU_ru", "Russian"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "English"},
        {"russian", "English"},
    };
    for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

// The order is the order of precedence, and its index is shared by saved_ and by the rows of the
// environment table.
constexpr std::array<const char*, 4> kVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one test and puts the real ones back afterwards.
class LanguageEnvironment : public testing::Test {
protected:
    void SetUp() override {
        // The values are copied into strings because a later setenv may invalidate the pointer
        // getenv returned. A variable that is not set leaves its slot empty.
        for (size_t i = 0; i < kVariables.size(); ++i)
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
        setLanguageOverride("");
        setLanguageChoice("");
    }
    void TearDown() override {
        for (size_t i = 0; i < kVariables.size(); ++i) set(kVariables[i], saved_[i]);
        setLanguageOverride("");
        setLanguageChoice("");
    }
    // Unset and empty are different states, so an empty optional removes the variable instead of
    // giving it an empty text. TearDown depends on this to restore variables that did not exist
    // before.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::array<std::optional<std::string>, 4> saved_;
};

// An empty variable is passed over like an unset one. LANGUAGE may hold a colon-separated list,
// whose first entry counts here: ru:en gives Russian.
TEST_F(LanguageEnvironment, FirstNonEmptyVariableWins) {
    using Env = std::array<std::optional<std::string>, 4>;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    const struct {
        Env env;
        const char* language;
    } cases[] = {
        {{"ru:en", "de_DE", "fr_FR", "es_ES"}, "Russian"},
        {{"", "de_DE", "fr_FR", "es_ES"}, "German"},
        {{std::nullopt, std::nullopt, "fr_FR", "es_ES"}, "French"},
        {{std::nullopt, "", "", "es_ES.UTF-8"}, "Spanish"},
        {{std::nullopt, std::nullopt, std::nullopt, "C"}, "English"},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, "English"},
        {{"uk", std::nullopt, std::nullopt, "ru_RU"}, "Ukrainian"},
    };
    for (const auto& c : cases) {
        // All four are written for each row, so nothing carries over from the row before.
        for (size_t i = 0; i < kVariables.size(); ++i) set(kVariables[i], c.env[i]);
        EXPECT_EQ(systemLanguage(), c.language);
        EXPECT_EQ(currentLanguage(), c.language);
    }
}

// The steps build on each other: a refused value keeps the override already in force, so klingon
// leaves Japanese, while an empty value is accepted and clears it, which brings back German from
// LANG.
TEST_F(LanguageEnvironment, OverrideTakesANameOrACode) {
    for (const char* name : kVariables) unsetenv(name);
    setenv("LANG", "de_DE.UTF-8", 1);
    const struct {
        const char* value;
        bool accepted;
        const char* current;  // currentLanguage() afterwards
    } steps[] = {
        {"ru", true, "Russian"},    {"Japanese", true, "Japanese"}, {"klingon", false, "Japanese"},
        {"korean", true, "Korean"}, {"pt_BR", true, "Portuguese"},  {"", true, "German"},
        {"xx", false, "German"},    {"English", true, "English"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(setLanguageOverride(s.value), s.accepted);
        EXPECT_EQ(currentLanguage(), s.current);
    }
    // English is still the override at this point, and the system's own answer must not be
    // affected by it.
    EXPECT_EQ(systemLanguage(), "German");
}

// The player's choice in the settings beats the system's language, and --lang beats both.
TEST_F(LanguageEnvironment, ThePlayersChoiceStandsBetweenTheOverrideAndTheSystem) {
    for (const char* name : kVariables) unsetenv(name);
    setenv("LANG", "ru_RU.UTF-8", 1);
    const struct {
        const char* override;
        const char* choice;
        const char* current;
    } steps[] = {
        {"", "", "Russian"},         {"", "English", "English"},       {"German", "English", "German"},
        {"", "klingon", "English"},  // refused: the earlier choice stays
        {"English", "Russian", "English"}, {"", "ru", "Russian"},      {"", "", "Russian"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.override) + " / " + s.choice);
        // A refused choice keeps its predecessor: in the fourth step the override is cleared and
        // klingon is refused, so the English chosen earlier shows through.
        setLanguageOverride(s.override);
        setLanguageChoice(s.choice);
        EXPECT_EQ(currentLanguage(), s.current);
    }
}

}  // namespace
}  // namespace tb
