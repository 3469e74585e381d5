#pragma once

// Pieces shared by the sample race-day generator: a portable random source, a record builder that
// places values through the layout tables, civil dates, and the horses with their careers.

#include "racedata/RecordLayout.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// Horse names are unique across the day; the generator remembers the names it gave.
class HorseFactory {
public:
    explicit HorseFactory(Rng& rng) : rng_(rng) {}
    SampleHorse make(const RaceContext& race, const HorseOptions& options);
    // A runner's name is never given twice; other names (pedigree, rivals) may repeat.
    std::string freshName(bool unique = false);

private:
    Rng& rng_;
    std::vector<std::string> used_;
};

// Texts shared by the entry and horse lines.
std::span<const std::string_view> jockeyNames();
std::span<const std::string_view> trainerNames();

}  // namespace marovel::sample
