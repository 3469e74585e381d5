#pragma once

// Pieces shared by the sample race-day generator: a portable random source, a record builder that
// places values through the layout tables, civil dates, and the horses with their careers.

#include "racedata/RecordLayout.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marovel::sample {

// splitmix64: the same numbers on every platform and compiler, unlike the std distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int between(int lo, int hi);  // inclusive
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T>
    const T& pick(std::span<const T> items) { return items[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))]; }

private:
    std::uint64_t state_;
};

// A fixed-width CP932 record filled with spaces; values are placed by field.
class Record {
public:
    explicit Record(int length) : bytes_(static_cast<size_t>(length), ' ') {}
    explicit Record(std::string bytes) : bytes_(std::move(bytes)) {}
    // Text, left-aligned and padded with spaces (cut at a character boundary when too long).
    Record& text(layout::Field f, std::string_view utf8);
    // A number, right-aligned and padded with zeros.
    Record& number(layout::Field f, long long value);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Days since 1970-01-01 and back, for the dates of past runs.
int daysFromCivil(int y, int m, int d);
struct Date {
    int year, month, day;
};
Date civilFromDays(int days);
std::string yyyymmdd(const Date& d);

// What the horse generator needs to know about today's race.
struct RaceContext {
    std::string courseCode;
    std::string classCode;  // 5 digits
    bool obstacle = false;
    bool turf = true;
    int distance = 1600;
    int dateDays = 0;       // the race date as daysFromCivil
    int minAge = 3;
    int maxAge = 5;
    bool fillies = false;   // a race for fillies and mares only
    bool newcomers = false; // 新馬: no past runs
};

enum class Tendency { Front, Stalker, Midfield, Closer };

struct HorseOptions {
    Tendency tendency = Tendency::Midfield;
    bool longshotForm = false;  // a front-runner that ran close in the same class a few weeks ago
};

struct SampleHorse {
    std::string name;
    int sexCode = 0;
    int age = 3;
    std::string trainer;
    std::string horseLine;  // the whole horse record, CP932
};

// One run of a horse's career. Invented runs leave the optional details to the block writer's
// dice; a simulated run names them.
struct Run {
    std::string course;
    int date = 0;
    bool obstacle = false;
    bool turf = true;
    int classIndex = 1;
    std::string grade = " ";
    int distance = 1600;
    int runners = 16;
    int going = 0;
    int finish = 1;        // 31..35 for the stops
    int popularity = 1;
    int margin = 0;        // tenths; -1 blank, 998 none
    int corner4 = 5;       // the position at the final corner, 0 when the run was stopped
    long long prize = 0;
    int horseNumber = 0;   // 0: drawn
    std::optional<std::string> raceName;  // none: drawn
    std::string jockey;    // empty: drawn
    std::string otherHorse;  // empty: an invented name
};

// The index of a class code among the classes the generator knows (maiden when unknown), and the
// winner's prize of a finish in that class.
int classIndexOf(std::string_view classCode);
long long prizeFor(int classIndex, int finish, std::string_view course);
// The position at the final corner of a horse with this tendency.
int cornerFor(Rng& rng, Tendency t, int runners);

// A horse that keeps its name, pedigree and record from race to race, so that a season's later
// cards show the runs it made on the earlier days.
struct LastingHorse {
    std::string name;
    int sexCode = 0;
    int age = 3;
    std::string trainer;
    std::string identity;             // the horse record without its counts and past runs
    std::vector<Run> career;          // most recent first
    std::vector<std::string> blocks;  // the past-run blocks written so far, most recent first
};
// The whole horse record: identity, counts from the career and the five newest blocks.
std::string horseLineOf(const LastingHorse& horse);

// Horse names are unique across the day; the generator remembers the names it gave.
class HorseFactory {
public:
    explicit HorseFactory(Rng& rng) : rng_(rng) {}
    SampleHorse make(const RaceContext& race, const HorseOptions& options);
    LastingHorse makeLasting(const RaceContext& race, const HorseOptions& options);
    // Adds a run the horse has just made as its newest past-run block.
    void addRun(LastingHorse& horse, const Run& run);
    // A runner's name is never given twice; other names (pedigree, rivals) may repeat.
    std::string freshName(bool unique = false);

private:
    std::string block(const Run& run);

    Rng& rng_;
    std::set<std::string> used_;
};

// Texts shared by the entry and horse lines.
std::span<const std::string_view> jockeyNames();
std::span<const std::string_view> trainerNames();

}  // namespace marovel::sample
