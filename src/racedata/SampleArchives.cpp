/*
 * Packs a sample day into the two archives the data service delivers, in the pay-per-file or the
 * flat-rate form. WriteSampleArchives builds each member with joinLines, or for flat-rate race,
 * entry and odds files with flatRateFile, which maps every common line back through
 * FlatRateLineFrom. Every member of both archives carries the one time from memberTime, and
 * SampleArchivePathsIn names the two archives. The race card is written first, then the odds, then
 * the course tables under Data. The first failed write ends the call with its error.
 */
#include "racedata/SampleArchives.h"

#include "racedata/FileIo.h"
#include "racedata/LhaWriter.h"

#include <algorithm>
#include <chrono>

namespace marovel {
namespace fs = std::filesystem;

namespace {

// Every line, the last one too, ends in CR LF; an empty list gives an empty string.
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Each line is converted on its own with the same ranges, so every line of the file comes out at
// the same flat length.
std::string flatRateFile(const std::vector<std::string>& lines, std::span<const layout::Range> ranges)
{
    std::vector<std::string> flat;
    flat.reserve(lines.size());
    for (const auto& line : lines)
        flat.push_back(FlatRateLineFrom(line, ranges));
    return joinLines(flat);
}

// Members carry the race day's date at noon, so that the archives are the same on every run.
std::int64_t memberTime(std::string_view yymmdd)
{
    using namespace std::chrono;
    // Reads the two digits at offset at; a string too short to hold them reads as 1 there.
    const auto num = [&](size_t at) { return at + 2 <= yymmdd.size() ? std::stoi(std::string(yymmdd.substr(at, 2))) : 1; };
    // The year is 2000 plus the first two digits: "261213" gives 2026-12-13.
    const year_month_day ymd{year{2000 + num(0)}, month{static_cast<unsigned>(num(2))}, day{static_cast<unsigned>(num(4))}};
    // An impossible date such as month 13 gives time 0 rather than a normalised date.
    if (!ymd.ok())
        return 0;
    // Seconds since 1970-01-01, the sys_days epoch, at 12:00 of that day.
    return duration_cast<seconds>((sys_days{ymd} + hours{12}).time_since_epoch()).count();
}

LhaMember member(std::string name, std::string data, std::int64_t time) { return {std::move(name), std::move(data), time}; }

}  // namespace

// A range with first 0 is a byte the conversion inserts: it counts toward the converted length but
// has no place in the flat line. Example: ranges {1,3}, {0,0}, {5,6} give converted length 3 + 1 +
// 2 = 6 and flat length 6, and the common line "ABCXDE" becomes "ABC DE", with X dropped and flat
// byte 4 left blank.
std::string FlatRateLineFrom(std::string_view commonLine, std::span<const layout::Range> ranges)
{
    int convertedLength = 0;
    int flatLength = 0;
    for (const auto& r : ranges) {
        convertedLength += r.first == 0 ? 1 : r.last - r.first + 1;
        // The flat line is as long as the furthest last byte, so any byte no range covers stays a
        // space.
        flatLength = std::max(flatLength, r.last);
    }
    // Cutting or padding the common line to exactly the converted length keeps every substring
    // read below within the string.
    std::string common(commonLine.substr(0, static_cast<size_t>(convertedLength)));
    common.resize(static_cast<size_t>(convertedLength), ' ');
    std::string flat(static_cast<size_t>(flatLength), ' ');
    // at walks the common line in range order, so the ranges must be listed in the order of the
    // converted line.
    size_t at = 0;
    for (const auto& r : ranges) {
        if (r.first == 0) {
            ++at;  // the conversion inserts this byte
            continue;
        }
        const auto width = static_cast<size_t>(r.last - r.first + 1);
        flat.replace(static_cast<size_t>(r.first - 1), width, common, at, width);
        at += width;
    }
    return flat;
}

// Pay-per-file gives "hb261213.lzh" and "j261213.lzh"; flat-rate gives "uq3_hb261213.lzh" and
// "uq3_jb261213.lzh".
SampleArchivePaths SampleArchivePathsIn(const SampleDay& day, const fs::path& dir, bool flatRate)
{
    const std::string& date = day.dateYymmdd;
    return {dir / ((flatRate ? "uq3_hb" : "hb") + date + ".lzh"), dir / ((flatRate ? "uq3_jb" : "j") + date + ".lzh")};
}

Result<SampleArchivePaths> WriteSampleArchives(const SampleDay& day, const fs::path& dir, bool flatRate)
{
    const std::int64_t time = memberTime(day.dateYymmdd);
    std::vector<LhaMember> card;
    std::vector<LhaMember> odds;
    if (flatRate) {
        card.push_back(member("zyp_den1.uq3", flatRateFile(day.raceLines, layout::FlatRateRaceRanges), time));
        card.push_back(member("zyp_den2.uq3", flatRateFile(day.entryLines, layout::FlatRateEntryRanges), time));
        // The horse file is joined as it is in both forms; only the race, entry and odds files go
        // through the flat-rate ranges.
        card.push_back(member("zyp_uma.uq3", joinLines(day.horseLines), time));
        odds.push_back(member("zyp_ods.uq3", flatRateFile(day.oddsLines, layout::FlatRateOddsRanges), time));
    } else {
        card.push_back(member("zyp_den1.uq2", joinLines(day.raceLines), time));
        card.push_back(member("zyp_den2.uq2", joinLines(day.entryLines), time));
        card.push_back(member("zyp_uma.uq2", joinLines(day.horseLines), time));
        odds.push_back(member("zyp_ods.uq2", joinLines(day.oddsLines), time));
    }
    const SampleArchivePaths paths = SampleArchivePathsIn(day, dir, flatRate);
    std::error_code ec;
    // Made before any write so that the course tables have a folder to go into.
    fs::create_directories(dir / "Data", ec);
    if (auto r = writeFileAtomic(paths.raceCard, writeLhaArchive(card)); !r)
        return std::unexpected(r.error());
    if (auto r = writeFileAtomic(paths.odds, writeLhaArchive(odds)); !r)
        return std::unexpected(r.error());
    for (const auto& [name, contents] : day.courseTables)
        if (auto r = writeFileAtomic(dir / "Data" / name, contents); !r)
            return std::unexpected(r.error());
    return paths;
}

}  // namespace marovel
