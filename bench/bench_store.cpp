// Cost of one stored-settings write (committed to settings.db before it returns) and one read.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/Log.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A settings file in a folder of its own, removed afterwards. Set TMPDIR to measure another disk.
class BenchStore {
  public:
    BenchStore()
        : folder_(fs::temp_directory_path() / ("tolvara-bench-store-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        store_ = tv::SqliteSettingsStore::Open(folder_);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    tv::SqliteSettingsStore* get() { return store_.get(); }

  private:
    fs::path folder_;
    std::unique_ptr<tv::SqliteSettingsStore> store_;
};

void BM_SqliteStoreWriteInt(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("settings.db could not be opened");
    std::int32_t coins = 0;
    for (auto _ : state) store.get()->SetInt("Cash", ++coins);
}
BENCHMARK(BM_SqliteStoreWriteInt);

void BM_SqliteStoreReadInt(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("settings.db could not be opened");
    store.get()->SetInt("MobileControlType", 1);
    for (auto _ : state) benchmark::DoNotOptimize(store.get()->GetInt("MobileControlType"));
}
BENCHMARK(BM_SqliteStoreReadInt);

}  // namespace
