#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"

#include <benchmark/benchmark.h>

#include <filesystem>

// LoadDataSet on the 36-race sample day (about 600 runners, 3 MB), the load done at every start
// and after every import.

namespace {
namespace fs = std::filesystem;

const fs::path& sampleFolder()
{
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / "marovel-bench-loaddataset";
        fs::remove_all(f);
        if (!marovel::WriteSampleDay(marovel::MakeSampleDay(marovel::SampleOptions{}), f))
            std::abort();
        return f;
    }();
    return folder;
}

// The program's case: the main window's one race day, reloaded after an import.
void BM_LoadDataSet(benchmark::State& state)
{
    const fs::path& folder = sampleFolder();
    marovel::RaceDayData day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(marovel::LoadDataSet(day, folder));
        benchmark::DoNotOptimize(day.raceCount);
    }
}
BENCHMARK(BM_LoadDataSet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first load at start-up, into a fresh race day.
void BM_LoadDataSetFresh(benchmark::State& state)
{
    const fs::path& folder = sampleFolder();
    for (auto _ : state) {
        marovel::RaceDayData day;
        benchmark::DoNotOptimize(marovel::LoadDataSet(day, folder));
        benchmark::DoNotOptimize(day.raceCount);
    }
}
BENCHMARK(BM_LoadDataSetFresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MakeSampleDay(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(marovel::MakeSampleDay(marovel::SampleOptions{}));
}
BENCHMARK(BM_MakeSampleDay)->Unit(benchmark::kMillisecond);

}  // namespace
