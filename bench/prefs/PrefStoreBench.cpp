#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// A profile of a size the game reaches after some play, in a fresh folder under /tmp.
class BenchProfile {
public:
    BenchProfile() : folder_(fs::temp_directory_path() / ("tb-prefs-bench-" + std::to_string(getpid()))) {
        spdlog::set_level(spdlog::level::warn);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        store_ = PrefStore::open((folder_ / "profile.db").string());
        for (int i = 0; i < 300; ++i) store_->setInt("stat/" + std::to_string(i), i);
        store_->setInt("gold", 1200);
        store_->setString("name", "Player");
    }
    ~BenchProfile() {
        store_.reset();
        fs::remove_all(folder_);
    }
    PrefStore& store() { return *store_; }

private:
    fs::path folder_;
    std::unique_ptr<PrefStore> store_;
};

void BM_PrefStoreGetIntCached(benchmark::State& state) {
    BenchProfile profile;
    const PrefStore& store = profile.store();
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("gold"));
}
BENCHMARK(BM_PrefStoreGetIntCached);

void BM_PrefStoreGetStringCached(benchmark::State& state) {
    BenchProfile profile;
    const PrefStore& store = profile.store();
    for (auto _ : state) benchmark::DoNotOptimize(store.getString("name").size());
}
BENCHMARK(BM_PrefStoreGetStringCached);

// One committed transaction per iteration: the value changes every time, so no write is skipped.
void BM_PrefStoreSetIntToFile(benchmark::State& state) {
    BenchProfile profile;
    PrefStore& store = profile.store();
    int value = 0;
    for (auto _ : state) store.setInt("gold", ++value);
}
BENCHMARK(BM_PrefStoreSetIntToFile)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What a scene load pays: one write's worth of WAL checkpointed and fsynced.
void BM_PrefStoreSyncAfterWrite(benchmark::State& state) {
    BenchProfile profile;
    PrefStore& store = profile.store();
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.setInt("gold", ++value);
        state.ResumeTiming();
        store.sync();
    }
}
BENCHMARK(BM_PrefStoreSyncAfterWrite)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb
