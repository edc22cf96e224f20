// Cost of the progress store's operations on a real file. Each setInt is one commit to disk,
// so its median is the figure that matters (aim: 100 us or less); p50_us and p99_us are taken
// over the single calls, the time column is their mean.
#include "platform/core/log.h"
#include "platform/store/pref_store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include "bench/bench_main.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
    fs::path dir;
    hr::PrefStore store;
    TempStore()
    {
        std::string pattern = (fs::temp_directory_path() / "hitroom-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dir = pattern;
        store.open((dir / "progress.db").string());
    }
    ~TempStore()
    {
        store.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Times each call on its own so that the median is of single calls, not of batches.
template <class Op>
void timeEach(benchmark::State& state, Op op)
{
    using clock = std::chrono::steady_clock;
    std::vector<double> us;
    us.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        op(++i);
        const auto t1 = clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["p50_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[us.size() * 99 / 100];
    }
}

void BM_SetInt(benchmark::State& state)
{
    TempStore t;
    for (int k = 0; k < 100; ++k) // a store of a realistic size
        t.store.setInt("parts" + std::to_string(k), 1);
    timeEach(state, [&](int i) { t.store.setInt("coin", i); });
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_Purchase(benchmark::State& state)
{
    TempStore t;
    const std::vector<std::string> items = {"parts1", "parts2", "parts3", "parts4"};
    timeEach(state, [&](int i) {
        t.store.transaction([&] {
            t.store.setInt("coin", i);
            t.store.setInt(items[static_cast<std::size_t>(i) % items.size()], i);
        });
    });
}
BENCHMARK(BM_Purchase)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state)
{
    TempStore t;
    for (int k = 0; k < 100; ++k)
        t.store.setInt("parts" + std::to_string(k), k);
    const std::string key = "parts50";
    for (auto _ : state)
        benchmark::DoNotOptimize(t.store.getInt(key));
}
BENCHMARK(BM_GetInt);

} // namespace

int main(int argc, char** argv) { return runGameBenchmarks(argc, argv); }
