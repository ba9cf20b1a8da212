#pragma once

#include "engine/platform/Language.h"

#include <string>

namespace tb::test {

// The player's language for one test ("Russian", "uk", ...); the system's comes back afterwards.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::string& language) { setLanguageOverride(language); }
    ~ScopedLanguage() { setLanguageOverride(""); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

}  // namespace tb::test
