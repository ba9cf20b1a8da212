#pragma once

#include "engine/content/ContentProblem.h"

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class World;

// The Russian forms of the texts the game's code writes at run time (a level banner, the reply to a
// typed code, the countdown's words), from content/settings/texts.json:
//
//   {"Russian": {"LEVEL {}": "УРОВЕНЬ {}", "FIGHT!": "В БОЙ!"}}
//
// Each key is the English text exactly as the code writes it, "{}" standing where the code puts a
// value (a number, a name), in order. Labels written in scenes carry their own Russian form on the
// label (the translateLanguages component); this table is only for what code writes.
class TextTable {
public:
    static constexpr const char* kSettingsName = "texts";
    static constexpr const char* kLanguage = "Russian";

    // Reads the settings file (null: no file, no translations). A malformed entry is reported with
    // the file and its JSON pointer and left out, so its English shows.
    void read(const nlohmann::json* settings, const std::string& file, std::vector<ContentProblem>& problems);
    void clear() { russian_.clear(); }

    // The Russian form of an English text, or null when the table has none.
    const std::string* russian(std::string_view english) const;

private:
    std::map<std::string, std::string, std::less<>> russian_;
};

// The form of a code-built text the player reads: its Russian form from the content's text table
// when the language is Russian and the table has one, otherwise the English text itself. Every
// text that code writes onto a label goes through here.
std::string localText(const World& world, std::string_view english);

// The same for a text with values: "{}" in the English (and in its Russian form) take the values
// in order. localText(world(), "LEVEL {}", 5) reads "LEVEL 5", or "УРОВЕНЬ 5" in Russian.
template <class... Values>
std::string localText(const World& world, std::string_view english, const Values&... values) {
    const std::string pattern = localText(world, english);
    try {
        return fmt::format(fmt::runtime(pattern), values...);
    } catch (const fmt::format_error&) {
        // The table's check keeps the places for values in step with the English; a pattern from
        // an unchecked table still shows the English.
        return fmt::format(fmt::runtime(english), values...);
    }
}

}  // namespace tb
