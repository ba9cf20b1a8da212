// The profile store opening arbitrary file bytes: it opens, moves the file aside and starts afresh, or
// leaves a file that is not a profile alone and keeps its values in memory; then it reads and writes
// like any profile.

#include "engine/prefs/PrefStore.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tb;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fs::path dir = [] {
        spdlog::set_level(spdlog::level::off);
        fs::path d = fs::temp_directory_path() / ("tb-fuzz-profile-" + std::to_string(::getpid()));
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "profile.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        PrefStore::OpenReport report;
        auto store = PrefStore::open(file.string(), &report);
        if (!store) std::abort();
        (void)store->getInt("gold");
        (void)store->getString("Name");
        store->setInt("gold", 2000);
        store->setString("Name", "Player 1");
        if (store->getInt("gold") != 2000) std::abort();
        (void)store->keys();
    }
    fs::remove_all(dir);
    return 0;
}
