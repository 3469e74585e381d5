// Computing every race of the sample day, course tables read from disk each time as the main
// window does on every race display.

#include "index/RaceComputation.h"
#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct SampleFolder {
    std::filesystem::path folder;
    marovel::RaceDayData day;
    SampleFolder()
    {
        folder = std::filesystem::temp_directory_path() / "marovel-bench-compute";
        std::filesystem::remove_all(folder);
        if (!marovel::WriteSampleDay(marovel::MakeSampleDay({}), folder) || !marovel::LoadDataSet(day, folder))
            std::abort();
    }
    ~SampleFolder() { std::filesystem::remove_all(folder); }
};

void ComputeWholeDay(benchmark::State& state)
{
    static SampleFolder sample;
    for (auto _ : state) {
        for (int k = 0; k < sample.day.raceCount; ++k) {
            auto race = marovel::ComputeRace(sample.day, k, sample.folder, {});
            benchmark::DoNotOptimize(race);
        }
    }
    state.counters["races"] = sample.day.raceCount;
}
BENCHMARK(ComputeWholeDay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
