#include "common/TempFolder.h"
#include "racedata/SampleSeason.h"

#include "racedata/RaceDay.h"
#include "racedata/ZypHen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

namespace marovel {
namespace {
namespace fs = std::filesystem;
namespace past = layout::past;

// What the simulation says of one horse's run, keyed by date, course code and horse name.
struct Simulated {
    int position = 0;
    int popularity = 0;
    int runners = 0;
    int horseNumber = 0;
    std::string otherHorse;  // the winner, or the runner-up for the winner
};
using RunKey = std::tuple<std::string, std::string, std::string>;  // YYYYMMDD, course code, name

// A short season, each day written as a data folder and read back through LoadDataSet.
class SampleSeasonTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        season_ = new SampleSeason(MakeSampleSeason(SeasonOptions{.seed = 3, .days = 6, .racesPerDay = 12}));
        folder_ = marovel::test::uniqueTempFolder("racedata-sample-season");
        fs::remove_all(folder_);
        days_ = new std::vector<RaceDayData>(season_->days.size());
        for (size_t d = 0; d < season_->days.size(); ++d) {
            const fs::path dir = folder_ / std::to_string(d);
            ASSERT_TRUE(WriteSampleDay(season_->days[d].card, dir));
            ASSERT_TRUE(LoadDataSet((*days_)[d], dir));
        }
        simulated_ = new std::map<RunKey, Simulated>;
        for (const SeasonDay& day : season_->days)
            for (const SeasonRace& race : day.races) {
                const auto nameAt = [&](size_t place) { return race.runners[static_cast<size_t>(race.finish[place] - 1)].name; };
                std::string date = race.date;
                std::erase(date, '-');
                for (const SeasonRunner& r : race.runners)
                    (*simulated_)[{date, race.courseCode, r.name}] = {r.position, r.popularity, static_cast<int>(race.runners.size()),
                                                                      r.horse, r.position == 1 ? nameAt(1) : nameAt(0)};
            }
    }
    static void TearDownTestSuite()
    {
        delete simulated_;
        delete days_;
        delete season_;
        fs::remove_all(folder_);
    }

    // Every runner of every race of day d, with its name.
    template <class F>
    static void forEachRunner(size_t d, F&& f)
    {
        const RaceDayData& day = (*days_)[d];
        for (int race = 0; race < day.raceCount; ++race) {
            const auto range = day.runnerRange(race);
            ASSERT_TRUE(range) << race;
            for (int h = 1; h <= range->count; ++h) {
                const RunnerInfo runner = day.runner(*range, h);
                f(runner, runner.horse.trimmed(layout::horse::HorseName));
            }
        }
    }

    static inline SampleSeason* season_ = nullptr;
    static inline std::vector<RaceDayData>* days_ = nullptr;
    static inline std::map<RunKey, Simulated>* simulated_ = nullptr;
    static inline fs::path folder_;
};

// Saturdays and Sundays of consecutive weekends, the last one before the sample day's Sunday.
TEST_F(SampleSeasonTest, DaysAreConsecutiveWeekends)
{
    ASSERT_EQ(season_->days.size(), 6u);
    const std::vector<std::string> dates{"261121", "261122", "261128", "261129", "261205", "261206"};
    for (size_t d = 0; d < dates.size(); ++d) {
        EXPECT_EQ(season_->days[d].card.dateYymmdd, dates[d]);
        const RaceInfo& info = (*days_)[d].races[0];
        EXPECT_TRUE(info.dateText.ends_with(d % 2 == 0 ? "(土)" : "(日)")) << info.dateText;
        EXPECT_EQ((*days_)[d].raceCount, 12);
        EXPECT_FALSE((*days_)[d].matchingOddsLine(0).empty());
    }
}

// Every past-run block of a later card dated within the season is a run the simulation made:
// same course, place, popularity, field size, horse number and other horse. And every run a horse
// made before the card's day is there, newest first.
TEST_F(SampleSeasonTest, LaterCardsCarryTheEarlierResults)
{
    const std::string first = "20" + season_->days.front().card.dateYymmdd;
    int seasonBlocks = 0, returning = 0, twice = 0;
    for (size_t d = 1; d < season_->days.size(); ++d) {
        const std::string today = "20" + season_->days[d].card.dateYymmdd;
        forEachRunner(d, [&](const RunnerInfo& runner, const std::string& name) {
            std::vector<std::string> dates;
            for (int j = 0; j < layout::horse::PastRunCount; ++j) {
                const PastRun run = runner.pastRun(j);
                const std::string date = run.trimmed(past::Date);
                if (date.empty() || date < first)
                    continue;
                ASSERT_LT(date, today) << name;
                const auto it = simulated_->find({date, run.trimmed(past::CourseCode), name});
                ASSERT_NE(it, simulated_->end()) << name << " " << date;
                const Simulated& s = it->second;
                EXPECT_EQ(run.integer(past::FinishingPosition), s.position) << name << " " << date;
                EXPECT_EQ(run.integer(past::Popularity), s.popularity) << name << " " << date;
                EXPECT_EQ(run.integer(past::RunnerCount), s.runners) << name << " " << date;
                EXPECT_EQ(run.integer(past::HorseNumber), s.horseNumber) << name << " " << date;
                EXPECT_EQ(run.trimmed(past::OtherHorse), s.otherHorse) << name << " " << date;
                EXPECT_EQ(run.trimmed(past::Margin).empty(), s.position > 30) << name << " " << date;
                dates.push_back(date);
                ++seasonBlocks;
            }
            // Newest first, and none missing.
            EXPECT_TRUE(std::ranges::is_sorted(dates, std::greater<>())) << name;
            int made = 0;
            for (const auto& [key, s] : *simulated_)
                made += std::get<2>(key) == name && std::get<0>(key) < today ? 1 : 0;
            EXPECT_EQ(static_cast<int>(dates.size()), made) << name;
            returning += made > 0 ? 1 : 0;
            twice += made > 1 ? 1 : 0;
        });
    }
    // Horses do come back, some of them more than once.
    EXPECT_GT(returning, 100);
    EXPECT_GT(twice, 10);
    EXPECT_GT(seasonBlocks, returning);
}

// A horse that ran on two earlier days shows both runs in its first two blocks, newest first, and
// its record counts them.
TEST_F(SampleSeasonTest, HorseThatRanTwiceHasBothRunsNewestFirst)
{
    bool found = false;
    forEachRunner(season_->days.size() - 1, [&](const RunnerInfo& runner, const std::string& name) {
        std::vector<std::pair<std::string, const SeasonRunner*>> runs;  // date, runner
        for (const SeasonDay& day : season_->days)
            for (const SeasonRace& race : day.races)
                for (const SeasonRunner& r : race.runners)
                    if (r.name == name && race.date != season_->days.back().races[0].date)
                        runs.emplace_back(race.date, &r);
        if (runs.size() != 2 || found)
            return;
        found = true;
        std::string newer = runs[1].first, older = runs[0].first;
        std::erase(newer, '-');
        std::erase(older, '-');
        EXPECT_EQ(runner.pastRun(0).trimmed(past::Date), newer) << name;
        EXPECT_EQ(runner.pastRun(1).trimmed(past::Date), older) << name;
        EXPECT_EQ(runner.pastRun(0).integer(past::FinishingPosition), runs[1].second->position);
        EXPECT_EQ(runner.pastRun(1).integer(past::FinishingPosition), runs[0].second->position);
        // The older of the two was also on the card in between, in block 0 there.
        EXPECT_LT(older, newer);
    });
    EXPECT_TRUE(found);
}

// The same seed gives the same season, byte for byte; another seed another one.
TEST(SampleSeason, DeterministicForASeed)
{
    const SeasonOptions options{.seed = 5, .days = 3, .racesPerDay = 6};
    const SampleSeason a = MakeSampleSeason(options);
    const SampleSeason b = MakeSampleSeason(options);
    ASSERT_EQ(a.days.size(), 3u);
    for (size_t d = 0; d < a.days.size(); ++d) {
        EXPECT_EQ(a.days[d].card.raceLines, b.days[d].card.raceLines);
        EXPECT_EQ(a.days[d].card.entryLines, b.days[d].card.entryLines);
        EXPECT_EQ(a.days[d].card.horseLines, b.days[d].card.horseLines);
        EXPECT_EQ(a.days[d].card.oddsLines, b.days[d].card.oddsLines);
    }
    EXPECT_EQ(SeasonResultsJson(a), SeasonResultsJson(b));
    EXPECT_EQ(a.courseTables, b.courseTables);
    const SampleSeason other = MakeSampleSeason(SeasonOptions{.seed = 6, .days = 3, .racesPerDay = 6});
    EXPECT_NE(other.days[2].card.horseLines, a.days[2].card.horseLines);
}

// Over a full season the favourites win far more often than the outsiders, and now and then a
// runner is scratched or falls. The course tables are the sample day's for every race.
TEST(SampleSeason, FinishesFollowTheOddsWithScratchesAndFalls)
{
    const SampleSeason season = MakeSampleSeason(SeasonOptions{.seed = 1});
    ASSERT_EQ(season.days.size(), 8u);
    std::map<int, int> winsByPopularity;
    int races = 0, scratched = 0, fell = 0;
    for (const SeasonDay& day : season.days)
        for (const SeasonRace& race : day.races) {
            ++races;
            ASSERT_FALSE(race.finish.empty());
            for (const SeasonRunner& r : race.runners) {
                scratched += r.position == 34 ? 1 : 0;
                fell += r.position == 31 ? 1 : 0;
                if (r.position == 1)
                    ++winsByPopularity[r.popularity];
            }
            EXPECT_EQ(race.finish.size() + static_cast<size_t>(std::ranges::count_if(race.runners, [](const SeasonRunner& r) { return r.position > 30; })),
                      race.runners.size());
        }
    EXPECT_EQ(races, 8 * 36);
    EXPECT_GT(winsByPopularity[1], races / 5);
    EXPECT_GT(winsByPopularity[1], 3 * winsByPopularity[6]);
    EXPECT_GT(scratched, 5);
    EXPECT_GT(fell, 3);
    const SampleDay sample = MakeSampleDay(SampleOptions{.seed = 1});
    EXPECT_EQ(season.courseTables, sample.courseTables);
}

}  // namespace
}  // namespace marovel
