// FetchToFile of a 5 MB file from the local data service. The service's address comes from
// MAROVEL_BENCH_SERVICE (bench/download_bench.sh starts the service and sets it, and times
// `curl -o` on the same file beside it); without it the benchmark is skipped.

#include "download/FlatRateTransfer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::int64_t kFileBytes = 5 * 1024 * 1024;

void BM_FetchToFile5MB(benchmark::State& state)
{
    const char* service = std::getenv("MAROVEL_BENCH_SERVICE");
    if (!service || !*service) {
        state.SkipWithError("MAROVEL_BENCH_SERVICE is not set (run bench/download_bench.sh)");
        return;
    }
    const auto target = std::filesystem::temp_directory_path() / "marovel-fetch-bench.bin";
    const marovel::FlatRateClient client("zypdata", "zypdata-pass");
    const std::string address = std::string(service) + "/basic/blob/" + std::to_string(kFileBytes);
    for (auto _ : state) {
        if (const auto result = client.FetchToFile(address, target, marovel::TransferKind::File); !result) {
            state.SkipWithError(result.error->message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
}
BENCHMARK(BM_FetchToFile5MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
