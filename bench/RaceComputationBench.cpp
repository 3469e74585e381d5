// Computing every race of the sample day, course tables read from disk each time as the main
// window does on every race display; and the same day with one large course table, read at every
// race or once through the walk's CourseTableFiles as the whole-day exports do.

#include "index/CourseTable.h"
#include "index/RaceComputation.h"
#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct SampleFolder {
    std::filesystem::path folder;
    marovel::RaceDayData day;
    // largeTable: the table of three races grown to 10 MB by lines after its eighth.
    SampleFolder(const char* name, bool largeTable)
    {
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        if (!marovel::WriteSampleDay(marovel::MakeSampleDay({}), folder) || !marovel::LoadDataSet(day, folder))
            std::abort();
        if (largeTable) {
            const auto table = folder / "Data" / "05D1200.dat";
            auto bytes = marovel::readFile(table);
            // Stored scrambled: "x" is 0x87, CR LF is D0 A0.
            const std::string line = std::string(98, '\x87') + "\xD0\xA0";
            while (bytes && bytes->size() < 10 * 1024 * 1024)
                *bytes += line;
            if (!bytes || !marovel::writeFileAtomic(table, *bytes))
                std::abort();
        }
    }
    ~SampleFolder() { std::filesystem::remove_all(folder); }
};

void ComputeWholeDay(benchmark::State& state)
{
    static SampleFolder sample("marovel-bench-compute", false);
    for (auto _ : state) {
        for (int k = 0; k < sample.day.raceCount; ++k) {
            auto race = marovel::ComputeRace(sample.day, k, sample.folder, {});
            benchmark::DoNotOptimize(race);
        }
    }
    state.counters["races"] = sample.day.raceCount;
}
BENCHMARK(ComputeWholeDay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Argument 0: every race reads its table (a display); 1: one CourseTableFiles for the day (a walk).
void ComputeDayWithLargeTable(benchmark::State& state)
{
    static SampleFolder sample("marovel-bench-large-table", true);
    const bool walk = state.range(0) == 1;
    for (auto _ : state) {
        marovel::CourseTableFiles files;
        for (int k = 0; k < sample.day.raceCount; ++k) {
            auto race = marovel::ComputeRace(sample.day, k, sample.folder, {}, walk ? &files : nullptr);
            benchmark::DoNotOptimize(race);
        }
    }
    state.SetLabel(walk ? "each table read once" : "table read at every race");
}
BENCHMARK(ComputeDayWithLargeTable)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
