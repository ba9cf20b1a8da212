/*
 * Fills a table of English texts and their Russian forms from parsed settings, and looks texts up
 * in it at run time. read() empties the table, then admits an entry when both texts hold the same
 * number of "{}" places; a refused entry becomes a problem and reading goes on with the next.
 * localText() asks the table held by the world's content and falls back to the English when it
 * finds no form there.
 */
#include "engine/content/TextTable.h"

#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/platform/Language.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

namespace tb {

namespace {

// The places for values ("{}") in a text, or -1 when it holds a brace that is not one: the code
// formats these texts, and a stray brace would break the label it fills.
int valuePlaces(std::string_view text) {
    int places = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{' && text[i] != '}') continue;
        // Only an empty pair counts: "{} / {}" gives 2, while "{0}" and the doubled "{{" give -1
        // although fmt would accept both.
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}') {
            ++places;
            ++i;
            continue;
        }
        return -1;
    }
    return places;
}

}  // namespace

void TextTable::read(const nlohmann::json* settings, const std::string& file, std::vector<ContentProblem>& problems) {
    // Emptied before the early returns, so a reload with the file gone or malformed keeps nothing
    // from the previous one.
    russian_.clear();
    if (!settings) return;
    if (!settings->is_object()) {
        problems.push_back({file, "", fmt::format("expected an object with \"{}\": {{English text: its Russian form}}", kLanguage)});
        return;
    }
    for (auto& [key, value] : settings->items())
        if (key != "comment" && key != kLanguage)
            problems.push_back({file, fmt::format("/{}", escapePointer(key)),
                                fmt::format("unknown key \"{}\"; the Russian forms are read from \"{}\"", key, kLanguage)});
    auto table = settings->find(kLanguage);
    if (table == settings->end()) return;
    const std::string tablePointer = std::string("/") + kLanguage;
    if (!table->is_object()) {
        problems.push_back({file, tablePointer, "expected an object of English text: its Russian form"});
        return;
    }
    for (auto& [english, form] : table->items()) {
        const std::string pointer = fmt::format("{}/{}", tablePointer, escapePointer(english));
        auto problem = [&](const std::string& message) { problems.push_back({file, pointer, message}); };
        if (!form.is_string() || form.get<std::string>().empty()) {
            problem("expected the Russian form as a non-empty text");
            continue;
        }
        const std::string& russian = form.get_ref<const std::string&>();
        const int englishPlaces = valuePlaces(english), russianPlaces = valuePlaces(russian);
        if (englishPlaces < 0 || russianPlaces < 0) {
            problem(fmt::format("{} holds a brace that is not a place for a value; write \"{{}}\" where the game puts a value",
                                englishPlaces < 0 ? "the English" : "the Russian form"));
            continue;
        }
        // fmt ignores surplus values but throws when one is lacking. "LEVEL {}" with a form that
        // has no "{}" is 1 against 0: the number would silently vanish.
        if (englishPlaces != russianPlaces) {
            problem(fmt::format("the English has {} place(s) for a value (\"{{}}\") but the Russian form has {}; each value "
                                "must appear once in each",
                                englishPlaces, russianPlaces));
            continue;
        }
        russian_.emplace(english, russian);
    }
}

// The pointer leads into the map, so it holds only until the next read() or clear().
const std::string* TextTable::russian(std::string_view english) const {
    auto it = russian_.find(english);
    return it == russian_.end() ? nullptr : &it->second;
}

std::string localText(const World& world, std::string_view english) {
    if (!languageIsRussian() || !world.content()) return std::string(english);
    if (const std::string* russian = world.content()->texts().russian(english)) return *russian;
    // Said once per text, so a translator running the game in Russian sees what is missing.
    static std::mutex mutex;
    // Shared by all worlds and threads, hence the lock, and kept until the program ends.
    static std::set<std::string, std::less<>> missing;
    std::lock_guard lock(mutex);
    // A text without letters, such as "{}" or "3", reads the same in both languages and earns no
    // warning. The unsigned char matters: isalpha is undefined for negative values.
    const bool letters = std::any_of(english.begin(), english.end(), [](unsigned char c) { return std::isalpha(c); });
    if (letters && missing.insert(std::string(english)).second)
        spdlog::warn("no Russian form of \"{}\" in content/settings/{}.json", english, TextTable::kSettingsName);
    return std::string(english);
}

}  // namespace tb
