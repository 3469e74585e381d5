/*
 * Damaged race, entry, horse and odds files are written into a separate folder for each test under
 * the build tree, loaded with LoadDataSet, and then read race by race through the same record
 * views the windows use, with ComputeRace run on each race. For every listed field, readAll checks
 * that the raw bytes stay within the field width and that the text, the trimmed text and any
 * strict-integer error message are valid UTF-8. The tests differ only in the bytes they write:
 * empty files, random bytes, truncated lines, invalid CP932, and oversized counts.
 */
#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"
#include "racedata/SampleParts.h"

#include "index/RaceComputation.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

// Damaged race-day files: whatever the bytes, loading and reading every field stays inside the
// lines and the tables and gives valid UTF-8 (the whole suite also runs under ASan and UBSan).

namespace marovel {
namespace {
namespace fs = std::filesystem;
namespace race = layout::race;
namespace entry = layout::entry;
namespace horse = layout::horse;
namespace past = layout::past;

// readAll walks these lists in order, so a field added here is checked by every damage test below.
constexpr std::array RaceFields{race::CourseCode, race::RaceKey, race::MeetingNumber, race::MeetingDay, race::RaceNumber,
                                race::Year, race::Month, race::Day, race::WeekdayCode, race::ObstacleFlag,
                                race::EditionNumber, race::RaceName, race::GradeCode, race::ClassCode, race::Distance,
                                race::StartTime, race::RunnerCount, race::LocalGradeFlag};
constexpr std::array EntryFields{entry::FrameNumber, entry::HorseName, entry::SexCode, entry::Age,
                                 entry::WeightCarried, entry::ShownName, entry::Jockey, entry::Rating};
constexpr std::array HorseFields{horse::HorseName, horse::CoatColourCode, horse::Sire, horse::DamDam, horse::Owner,
                                 horse::Breeder, horse::Trainer, horse::MainPrize, horse::PrizePartTwo,
                                 horse::CareerUnplaced, horse::StyleCloser, horse::recordCount(143)};
constexpr std::array PastFields{past::CourseCode, past::Date, past::RaceName, past::ClassCode, past::Distance,
                                past::Jockey, past::FinishingPosition, past::Margin, past::Corner4, past::OtherHorse};

// Checks only the lead-byte pattern and the continuation bytes; overlong forms and surrogates
// pass. Example: 0xE3 >> 4 is 14, so three bytes are expected and the next two must be 10xxxxxx; a
// stray 0x80 as a lead gives n = 0.
bool validUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Catches a sequence cut off by the end, e.g. a lone 0xE3 as the last byte.
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// N is deduced from the std::array, so one template serves all four field lists and any view
// offering raw, text, trimmed, integer and strictInteger.
template <class View, size_t N>
void readAll(const View& view, const std::array<layout::Field, N>& fields)
{
    for (const layout::Field& f : fields) {
        // A short or damaged line may give fewer bytes, never more than the field width.
        EXPECT_LE(view.raw(f).size(), static_cast<size_t>(f.width));
        EXPECT_TRUE(validUtf8(view.text(f))) << f.name;
        EXPECT_TRUE(validUtf8(view.trimmed(f))) << f.name;
        (void)view.integer(f);
        if (auto strict = view.strictInteger(f); !strict) {
            EXPECT_TRUE(validUtf8(strict.error().message));
        }
    }
}

// Reads every race the way the windows do: header, runners, past runs, odds, and the computation.
void readEverything(const RaceDayData& day, const fs::path& folder)
{
    // ASSERT returns from the function before races could be indexed past MaxRaces.
    ASSERT_LE(day.raceCount, MaxRaces);
    for (int k = 0; k < day.raceCount; ++k) {
        const RaceInfo& info = day.races[static_cast<size_t>(k)];
        for (const std::string* text : {&info.title1, &info.title2, &info.menuCaption, &info.summaryText, &info.dateText})
            EXPECT_TRUE(validUtf8(*text));
        readAll(RecordView(day.raceLines[static_cast<size_t>(k)]), RaceFields);
        (void)day.matchingOddsLine(k);
        const auto range = day.runnerRange(k);
        // A race without a runner range skips its runners and also skips ComputeRace, because
        // continue jumps past it.
        if (!range)
            continue;
        // Runner numbers start at 1; the cap of 40 keeps a bogus count such as 99 from reading far
        // beyond it.
        for (int h = 1; h <= std::min(range->count, 40); ++h) {
            const RunnerInfo r = day.runner(*range, h);
            readAll(r.entry, EntryFields);
            readAll(r.horse, HorseFields);
            for (int j = 0; j < horse::PastRunCount; ++j)
                readAll(r.pastRun(j), PastFields);
        }
        (void)ComputeRace(day, k, folder, RaceModes{});
    }
}

class GarbageInput : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test so tests do not share files; remove_all
        // clears what an earlier run left.
        dir_ = fs::path(MAROVEL_BINARY_DIR) / "test-tmp" /
               (std::string("garbage-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Data");
    }
    void writeAll(const std::function<std::string(int file)>& contents)
    {
        int file = 0;
        // The order fixes the file index the callbacks get: 0 race, 1 entry, 2 horse, 3 odds.
        for (std::string_view name : {RaceFileName, EntryFileName, HorseFileName, OddsFileName})
            std::ofstream(dir_ / std::string(name), std::ios::binary) << contents(file++);
    }
    void loadAndRead()
    {
        RaceDayData day;
        // The result is ignored because garbage may fail to load; whatever state day is left in is
        // still read.
        LoadDataSet(day, dir_);
        readEverything(day, dir_);
    }
    fs::path dir_;
};

// Empty files give a loaded day without races.
TEST_F(GarbageInput, EmptyFiles)
{
    writeAll([](int) { return std::string(); });
    RaceDayData day;
    EXPECT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.raceCount, 0);
}

// Random bytes, line ends included, in every file and every length.
TEST_F(GarbageInput, RandomBytes)
{
    // The fixed seed makes every run write the same bytes; rng is shared across rounds and files,
    // so each file in each round gets different bytes.
    sample::Rng rng(42);
    for (int round = 0; round < 8; ++round) {
        writeAll([&](int) {
            std::string bytes(static_cast<size_t>(rng.between(0, 20000)), '\0');
            for (char& c : bytes)
                c = static_cast<char>(rng.between(0, 255));
            return bytes;
        });
        loadAndRead();
    }
}

// Lines cut short at every length, so that each field is missing, partial or complete.
TEST_F(GarbageInput, ShortLines)
{
    const SampleDay sample = MakeSampleDay({.seed = 3, .races = 6});
    // Every line of all four files is cut to at most cut bytes; substr keeps a shorter line whole,
    // so the large cuts leave most lines complete.
    for (size_t cut : {0u, 1u, 21u, 24u, 60u, 110u, 336u, 338u, 700u, 1100u, 3000u, 3973u}) {
        writeAll([&](int file) {
            const std::vector<std::string>* lines[] = {&sample.raceLines, &sample.entryLines, &sample.horseLines, &sample.oddsLines};
            std::string bytes;
            for (const std::string& line : *lines[file])
                bytes += line.substr(0, cut) + "\r\n";
            return bytes;
        });
        loadAndRead();
    }
}

// Bytes that are not CP932: lone lead bytes, unused bytes, and a double-byte character split by
// a field's end.
TEST_F(GarbageInput, InvalidCp932)
{
    const SampleDay sample = MakeSampleDay({.seed = 4, .races = 4});
    // "\x82\x0A" also puts a line feed inside the line, so the loader sees the line split in two.
    const std::array<std::string, 4> damage{"\x81", "\xA0\xFD\xFE\xFF", "\x82\x0A", "\x88\x9F\x88"};
    writeAll([&](int file) {
        const std::vector<std::string>* lines[] = {&sample.raceLines, &sample.entryLines, &sample.horseLines, &sample.oddsLines};
        std::string bytes;
        int n = 0;
        for (std::string line : *lines[file]) {
            for (size_t pos = static_cast<size_t>(n % 7); pos + 4 < line.size(); pos += 37)
                line.replace(pos, damage[static_cast<size_t>(n) % 4].size(), damage[static_cast<size_t>(n) % 4]);
            // Even-numbered lines end in "\n" and odd ones in "\r\n", so both line endings are
            // mixed in one file.
            bytes += line + (n++ % 2 ? "\r\n" : "\n");
        }
        return bytes;
    });
    loadAndRead();
}

// Runner counts that point far past the runner table and more lines than any table holds.
TEST_F(GarbageInput, HugeCountsAndTooManyLines)
{
    sample::Record raceLine(race::ConvertedLength);
    raceLine.text(race::RunnerCount, "99").text(race::CourseCode, "05").text(race::TurfFlag, "1").text(race::Distance, "1600");
    writeAll([&](int file) {
        std::string bytes;
        // 1500 copies of the race line against files of "x" lines, far more than MaxRaces.
        for (int i = 0; i < 1500; ++i)
            bytes += (file == 0 ? raceLine.bytes() : std::string("x")) + "\r\n";
        return bytes;
    });
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.raceCount, MaxRaces);
    // Each race claims 99 runners after the previous race's, so the last race starts at 99 ×
    // (MaxRaces − 1), well past the one-byte entry lines that readEverything must not overrun.
    EXPECT_EQ(day.runnerRange(MaxRaces - 1).value().first, 99 * (MaxRaces - 1));
    readEverything(day, dir_);
}

}  // namespace
}  // namespace marovel
