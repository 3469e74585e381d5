// What the size caps stop: a text and a file fetched from the local data service's endless body
// with the program's own limits. Counters: the bytes taken before the transfer failed, the peak
// resident memory (Linux), and whether anything was left on disk. MAROVEL_BENCH_SERVICE names the
// service (bench/transfer_cap_bench.sh sets it); without it the benchmarks are skipped.

#include "download/HttpClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;

double peakResidentMegabytes()
{
#ifndef _WIN32
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
#else
    return 0;
#endif
}

const char* service(benchmark::State& state)
{
    const char* s = std::getenv("MAROVEL_BENCH_SERVICE");
    if (!s || !*s)
        state.SkipWithError("MAROVEL_BENCH_SERVICE is not set (run bench/transfer_cap_bench.sh)");
    return s && *s ? s : nullptr;
}

// The membership page or a configuration that never ends: held in memory up to the text cap.
void BM_EndlessTextStopsAtTheCap(benchmark::State& state)
{
    const char* base = service(state);
    if (!base)
        return;
    const double before = peakResidentMegabytes();
    std::uint64_t taken = 0;
    for (auto _ : state) {
        marovel::HttpRequest req;
        req.address = std::string(base) + "/fault/endless";
        req.progress = [&](std::uint64_t got, std::uint64_t) {
            taken = std::max(taken, got);
            return true;
        };
        std::string body;
        if (marovel::HttpFetchText(req, body) || !body.empty()) {
            state.SkipWithError("the endless text was not stopped");
            break;
        }
    }
    state.counters["taken_MB"] = static_cast<double>(taken) / (1 << 20);
    state.counters["cap_MB"] = static_cast<double>(marovel::TransferOptions{}.textLimit) / (1 << 20);
    state.counters["peak_rss_growth_MB"] = peakResidentMegabytes() - before;
}
BENCHMARK(BM_EndlessTextStopsAtTheCap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A file that never ends: written up to the file cap, then removed.
void BM_EndlessFileStopsAtTheCap(benchmark::State& state)
{
    const char* base = service(state);
    if (!base)
        return;
    const auto folder = fs::temp_directory_path() / "marovel-cap-bench";
    fs::create_directories(folder);
    std::uint64_t taken = 0;
    for (auto _ : state) {
        marovel::HttpRequest req;
        req.address = std::string(base) + "/fault/endless";
        req.progress = [&](std::uint64_t got, std::uint64_t) {
            taken = std::max(taken, got);
            return true;
        };
        if (marovel::HttpFetchFile(req, folder / "endless.lzh")) {
            state.SkipWithError("the endless file was not stopped");
            break;
        }
    }
    int left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++left;
    state.counters["taken_MB"] = static_cast<double>(taken) / (1 << 20);
    state.counters["cap_MB"] = static_cast<double>(marovel::TransferOptions{}.fileLimit) / (1 << 20);
    state.counters["files_left"] = left;
    state.SetBytesProcessed(static_cast<std::int64_t>(taken) * state.iterations());
    fs::remove_all(folder);
}
BENCHMARK(BM_EndlessFileStopsAtTheCap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
