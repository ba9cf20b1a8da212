#pragma once

// The shipped game for the protocol fuzzers: headless, silent, with a profile in memory, made once
// per fuzzing process and reused by every input.

#include "engine/core/TypeRegistry.h"
#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"

#include <spdlog/spdlog.h>

inline tb::Runtime& fuzzedGame() {
    static tb::Runtime* rt = [] {
        spdlog::set_level(spdlog::level::off);
        // A fuzzed input may press the exit dialog's store button: no browser is ever opened.
        tb::setUrlOpener([](const std::string&, std::string& error) {
            error = "no URLs are opened while fuzzing";
            return false;
        });
        tb::registerGameComponents(tb::TypeRegistry::global());
        tb::RuntimeOptions o;
        o.contentDir = TB_SOURCE_CONTENT_DIR;
        return new tb::Runtime(o);
    }();
    return *rt;
}
