/*
 * Picks the language from three layers: the run's override, then the player's choice, then the
 * environment. Both setters go through setLayer, which stores the table's own spelling of a name,
 * so currentLanguage can hand out a layer as it is. Environment values go through the same table,
 * with English for whatever it lacks. overrideMutex guards the two stored layers.
 */
#include "engine/platform/Language.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace tb {

namespace {

// Both views point at string literals, so a name handed out by byCode or byName stays valid for
// the whole run.
struct Known {
    std::string_view code;  // ISO 639-1
    std::string_view name;
};

constexpr std::array<Known, 14> kLanguages{{{"en", "English"},
                                            {"ru", "Russian"},
                                            {"de", "German"},
                                            {"fr", "French"},
                                            {"es", "Spanish"},
                                            {"it", "Italian"},
                                            {"pt", "Portuguese"},
                                            {"uk", "Ukrainian"},
                                            {"be", "Belarusian"},
                                            {"pl", "Polish"},
                                            {"tr", "Turkish"},
                                            {"zh", "Chinese"},
                                            {"ja", "Japanese"},
                                            {"ko", "Korean"}}};

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "ru_RU.UTF-8@euro" and "ru-RU" both start with the language code.
std::string codeOf(std::string_view locale) { return lower(locale.substr(0, locale.find_first_of("_-.@"))); }

std::optional<std::string_view> byCode(std::string_view locale) {
    const std::string code = codeOf(locale);
    for (const Known& known : kLanguages)
        if (known.code == code) return known.name;
    return std::nullopt;
}

std::optional<std::string_view> byName(std::string_view name) {
    const std::string wanted = lower(name);
    for (const Known& known : kLanguages)
        if (lower(known.name) == wanted) return known.name;
    return std::nullopt;
}

std::mutex overrideMutex;
std::string overrideLanguage;  // --lang, for this run
std::string chosenLanguage;    // the player's, from the game's settings

}  // namespace

std::string languageFromLocale(std::string_view locale) {
    return std::string(byCode(locale).value_or("English"));
}

std::string systemLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string_view locale(value);
        // LANGUAGE is a priority list ("ru:en"); its head is what the user asked for.
        if (std::string_view(variable) == "LANGUAGE") locale = locale.substr(0, locale.find(':'));
        // The first variable that is set decides, even if its language is unknown: LC_ALL=C gives
        // English although LANG says ru_RU.
        return languageFromLocale(locale);
    }
    return "English";
}

namespace {

// Takes "RUSSIAN", "ru" or "ru_RU" and stores "Russian". A failed lookup leaves the layer as it
// was; otherwise only words the warning when the layer is empty.
bool setLayer(std::string& layer, std::string value, const char* otherwise) {
    std::lock_guard lock(overrideMutex);
    if (value.empty()) {
        layer.clear();
        return true;
    }
    auto known = byName(value);
    if (!known) known = byCode(value);
    if (!known) {
        spdlog::warn("Unknown language '{}'; keeping {}", value, layer.empty() ? otherwise : layer);
        return false;
    }
    layer = *known;
    return true;
}

}  // namespace

bool setLanguageOverride(std::string value) {
    return setLayer(overrideLanguage, std::move(value), "the player's or the system's language");
}

bool setLanguageChoice(std::string value) {
    return setLayer(chosenLanguage, std::move(value), "the system language");
}

std::string currentLanguage() {
    {
        // The lock covers just the two strings, which are copied out while it is held; the
        // environment is read after its release.
        std::lock_guard lock(overrideMutex);
        if (!overrideLanguage.empty()) return overrideLanguage;
        if (!chosenLanguage.empty()) return chosenLanguage;
    }
    return systemLanguage();
}

// An exact comparison is enough, since layers and locales both yield the table's spelling.
bool languageIsRussian() { return currentLanguage() == "Russian"; }

}  // namespace tb
