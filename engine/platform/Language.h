#pragma once

#include <string>
#include <string_view>

namespace tb {

// Languages are English names ("Russian"), the same strings the content's text tables are keyed by.

// The language a POSIX locale string names: "ru_RU.UTF-8" -> "Russian", "pt-BR" -> "Portuguese".
// "C", "POSIX", empty and unknown locales read "English".
std::string languageFromLocale(std::string_view locale);

// From the first non-empty of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
std::string systemLanguage();

// The --lang option: a name ("Russian", any case) or a code ("ru", "ru_RU"). An empty value clears the
// override. Returns false and leaves the override alone when the language is unknown.
bool setLanguageOverride(std::string value);

// The player's own choice, which the game keeps in its settings: a name or a code as for the override;
// empty goes back to the system's. It stands below the override (--lang, for this run) and above the
// system language. Returns false and leaves the choice alone when the language is unknown.
bool setLanguageChoice(std::string value);

// The override if one is set, otherwise the player's choice, otherwise the system language.
std::string currentLanguage();

// Whether currentLanguage() is Russian, the one language besides English the content carries. Any
// other language (Ukrainian too) reads English.
bool languageIsRussian();

}  // namespace tb
