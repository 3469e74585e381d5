#ifdef MAROVEL_HISTORY

#include "history/HistoryImport.h"
#include "racedata/Cp932.h"
#include "racedata/SampleDay.h"
#include "racedata/SampleParts.h"
#include "racedata/ZypHen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// The history's share of an import (working out a 36-race day's rows, storing them) and the track
// record over 100 stored days, whose horses run again on the next day's card. With
// MAROVEL_BENCH_HISTORY_DIR set the 100-day folder is kept there for the whole-process script.

namespace {
namespace fs = std::filesystem;
using namespace marovel;

void put(std::string& line, layout::Field f, const std::string& ascii)
{
    std::string bytes = ascii;
    bytes.resize(static_cast<size_t>(f.width), ' ');
    line.replace(static_cast<size_t>(f.pos - 1), bytes.size(), bytes);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Day i of the season: the sample day under its own date, its horses the previous day's runners
// with that day's finish as their last run.
SampleDay seasonDay(int i, const SampleDay* previous, const sample::Date& date, const sample::Date& previousDate)
{
    SampleDay day = MakeSampleDay({.seed = static_cast<std::uint32_t>(i + 1), .races = 36});
    const std::string ymd = sample::yyyymmdd(date);
    for (size_t k = 0; k < day.raceLines.size(); ++k) {
        put(day.raceLines[k], layout::race::RaceDate, ymd);
        put(day.oddsLines[k], layout::odds::RaceKey, day.raceLines[k].substr(0, 22));
    }
    day.dateYymmdd = ymd.substr(2);
    if (!previous)
        return day;
    sample::Rng rng(static_cast<std::uint64_t>(i) * 7919);
    size_t h = 0;
    for (const std::string& raceLine : previous->raceLines) {
        const int field = ZypHen::SafeInt(raceLine.substr(layout::race::RunnerCount.pos - 1, 2));
        std::vector<int> places(static_cast<size_t>(field));
        for (int p = 0; p < field; ++p)
            places[static_cast<size_t>(p)] = p + 1;
        for (size_t p = places.size(); p > 1; --p)
            std::swap(places[p - 1], places[static_cast<size_t>(rng.between(0, static_cast<int>(p) - 1))]);
        for (int r = 0; r < field && h < day.horseLines.size() && h < previous->horseLines.size(); ++r, ++h) {
            std::string& line = day.horseLines[h];
            line.replace(layout::horse::HorseName.pos - 1, layout::horse::HorseName.width,
                         previous->horseLines[h].substr(layout::horse::HorseName.pos - 1, layout::horse::HorseName.width));
            namespace past = layout::past;
            put(line, past::CourseCode, raceLine.substr(0, 2));
            put(line, past::Date, sample::yyyymmdd(previousDate));
            put(line, past::FinishingPosition, twoDigits(places[static_cast<size_t>(r)]));
            put(line, past::RunnerCount, twoDigits(field));
        }
    }
    return day;
}

const fs::path& seasonFolder()
{
    static const fs::path folder = [] {
        const char* kept = std::getenv("MAROVEL_BENCH_HISTORY_DIR");
        const fs::path f = kept && *kept ? fs::path(kept) : fs::temp_directory_path() / "marovel-bench-history";
        const fs::path work = fs::temp_directory_path() / "marovel-bench-history-day";
        fs::remove_all(f);
        fs::create_directories(f);
        auto store = HistoryStore::open(f);
        if (!store)
            std::abort();
        SampleDay previous;
        const int start = sample::daysFromCivil(2026, 1, 3);
        for (int i = 0; i < 100; ++i) {
            const sample::Date date = sample::civilFromDays(start + i);
            SampleDay day = seasonDay(i, i > 0 ? &previous : nullptr, date, sample::civilFromDays(start + i - 1));
            fs::remove_all(work);
            RaceDayData loaded;
            if (!WriteSampleDay(day, work) || !LoadDataSet(loaded, work))
                std::abort();
            const std::string name = sample::yyyymmdd(date).insert(6, "-").insert(4, "-");
            if (!store->storeDay(name, "hb" + day.dateYymmdd + ".lzh", "j" + day.dateYymmdd + ".lzh",
                                 DescribeRaceDay(loaded, work)))
                std::abort();
            previous = std::move(day);
        }
        fs::remove_all(work);
        return f;
    }();
    return folder;
}

const fs::path& sampleFolder()
{
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / "marovel-bench-history-sample";
        fs::remove_all(f);
        if (!WriteSampleDay(MakeSampleDay(SampleOptions{}), f))
            std::abort();
        return f;
    }();
    return folder;
}

// The rows of a 36-race day: every race computed, planned in both modes, past runs read.
void BM_DescribeRaceDay(benchmark::State& state)
{
    RaceDayData day;
    LoadDataSet(day, sampleFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(DescribeRaceDay(day, sampleFolder()));
}
BENCHMARK(BM_DescribeRaceDay)->Unit(benchmark::kMillisecond);

// Storing those rows in one transaction of a history that holds the day already.
void BM_StoreDay(benchmark::State& state)
{
    RaceDayData day;
    LoadDataSet(day, sampleFolder());
    const StoredDayRows rows = DescribeRaceDay(day, sampleFolder());
    const fs::path folder = fs::temp_directory_path() / "marovel-bench-history-store";
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto store = HistoryStore::open(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->storeDay("2026-12-13", "hb261213.lzh", "j261213.lzh", rows));
}
BENCHMARK(BM_StoreDay)->Unit(benchmark::kMillisecond);

// The record over 100 stored days (3,600 races), in-process.
void BM_ReadTrackRecord100Days(benchmark::State& state)
{
    const fs::path& folder = seasonFolder();
    for (auto _ : state) {
        auto record = ReadTrackRecord(folder, "", "", PlanMode::Standard, {ImportArchive});
        if (!record || record->races.size() != 3600 || record->summary.racesWithOutcomes < 3000)
            state.SkipWithError("unexpected record");
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadTrackRecord100Days)->Unit(benchmark::kMillisecond);

// The stored days' list over the same 100 days: the record window reads it for its date range.
void BM_ReadStoredDays100Days(benchmark::State& state)
{
    const fs::path& folder = seasonFolder();
    for (auto _ : state) {
        auto days = ReadStoredDays(folder, {ImportArchive});
        if (!days || days->days.size() != 100)
            state.SkipWithError("unexpected days");
        benchmark::DoNotOptimize(days);
    }
}
BENCHMARK(BM_ReadStoredDays100Days)->Unit(benchmark::kMillisecond);

// Opening (and closing) the 100-day history: range(0) 1 after a change by someone else, which
// runs quick_check over the whole file; 0 as this program left it, the tables' shape only.
void BM_OpenHistory100Days(benchmark::State& state)
{
    const fs::path& folder = seasonFolder();
    const fs::path stamp = folder / (std::string(HistoryFileName) + ".checked");
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            fs::remove(stamp);
            state.ResumeTiming();
        }
        auto store = HistoryStore::open(folder);
        if (!store || !store->setAside().empty())
            state.SkipWithError("the history did not open sound");
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_OpenHistory100Days)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
