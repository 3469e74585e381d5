/*
 * Builds a sample season in which horses persist in a pool from race day to race day, so later
 * cards show the runs they made earlier. MakeSampleSeason lays out the dates two per weekend and
 * asks one SeasonBuilder for each day in order. The builder retires idle horses, then fills each
 * race with returning or newly made horses, writes the card lines and runs the race. Running the
 * race appends a past-run block to each runner, which its horse line shows from its next race on.
 * The finished season can then be written as per-day archives, course tables, a JSON results file
 * and a README.
 */
#include "racedata/SampleSeason.h"

#include "racedata/CourseTableFile.h"
#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"
#include "racedata/SampleCards.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace marovel {
using namespace sample;

namespace {

// Mixed into the seed by SeasonBuilder before its Rng starts.
constexpr std::uint64_t SeasonSalt = 0x5365617369736EULL;
constexpr int ReturnPercent = 75;   // of the places on a card taken by a horse that ran before
constexpr int RestDays = 6;         // no horse runs on both days of a weekend
constexpr int RetireDays = 42;      // a horse that has not run for six weeks is not seen again
constexpr int ScratchPercent = 10;  // of the races, one runner scratched
constexpr int FallPercent = 6;      // of the races, one runner fell

// A pool member pairs the horse shown on cards with hidden traits: strength drives its ability in
// the odds, tendency drives its final-corner position, and obstacle must match the race. lastRun
// is the day count of its latest race, used for rest and retirement.
struct PoolHorse {
    LastingHorse horse;
    Tendency tendency = Tendency::Midfield;
    int strength = 500;
    bool obstacle = false;
    int lastRun = 0;
};

std::string isoDate(int days)
{
    const Date d = civilFromDays(days);
    // The year comes from to_string without padding, and the month and day pass through twoDigits.
    return std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

bool fits(const PoolHorse& p, const RaceContext& ctx, int today)
{
    // With RestDays 6, a horse that ran on Saturday is rejected on Sunday (lastRun > today - 6),
    // while one that ran the previous Sunday can run on Saturday, exactly six days later.
    return p.lastRun <= today - RestDays && p.obstacle == ctx.obstacle && p.horse.age >= ctx.minAge &&
           p.horse.age <= ctx.maxAge && (!ctx.fillies || p.horse.sexCode == 1);
}

// A uniform number in [0, 1) from the generator's bits: the same on every platform.
double unit(Rng& rng) { return static_cast<double>(rng.next() >> 11) * 0x1.0p-53; }

// Finishing positions by runner: one scratched (34) and one faller (31) now and then; the rest
// placed one at a time, each with a chance of winning what is left in proportion to 1 / odds.
std::vector<int> drawPositions(Rng& rng, const std::vector<int>& oddsTenths)
{
    const int n = static_cast<int>(oddsTenths.size());
    std::vector<int> positions(oddsTenths.size(), 0);
    // Scratches and falls only happen in fields of six or more.
    if (n >= 6 && rng.chance(ScratchPercent))
        positions[static_cast<size_t>(rng.between(0, n - 1))] = 34;
    if (n >= 6 && rng.chance(FallPercent)) {
        const int h = rng.between(0, n - 1);
        // If the faller drawn is the scratched horse, the race has no faller.
        if (positions[static_cast<size_t>(h)] == 0)
            positions[static_cast<size_t>(h)] = 31;
    }
    std::vector<int> left;
    for (int h = 0; h < n; ++h)
        if (positions[static_cast<size_t>(h)] == 0)
            left.push_back(h);
    // Each pass picks one winner among the unplaced horses with weight 1/odds, where odds are in
    // tenths and floored at 10. Odds 20 and 40 give weights 0.05 and 0.025, so the first takes the
    // place two times in three.
    for (int place = 1; !left.empty(); ++place) {
        double total = 0;
        for (int h : left)
            total += 1.0 / std::max(oddsTenths[static_cast<size_t>(h)], 10);
        double u = unit(rng) * total;
        size_t k = 0;
        // The walk stops before the last horse, so any rounding left in u lands on the last
        // candidate.
        for (; k + 1 < left.size(); ++k) {
            u -= 1.0 / std::max(oddsTenths[static_cast<size_t>(left[k])], 10);
            if (u < 0)
                break;
        }
        // Places run from 1 up to the count of unplaced horses; a scratched or fallen horse keeps
        // 34 or 31.
        positions[static_cast<size_t>(left[k])] = place;
        left.erase(left.begin() + static_cast<long>(k));
    }
    return positions;
}

// Popularity as the rank of the forecast odds, the lower horse number first among equals.
std::vector<int> popularityOf(const std::vector<int>& oddsTenths)
{
    std::vector<int> order(oddsTenths.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal odds in horse-number order: odds {50, 20, 50} rank as {2, 1, 3}.
    std::ranges::stable_sort(order, [&](int a, int b) { return oddsTenths[static_cast<size_t>(a)] < oddsTenths[static_cast<size_t>(b)]; });
    std::vector<int> rank(oddsTenths.size());
    for (size_t r = 0; r < order.size(); ++r)
        rank[static_cast<size_t>(order[r])] = static_cast<int>(r) + 1;
    return rank;
}

class SeasonBuilder {
public:
    // horses_ holds a reference to rng_, which works because rng_ is declared first and so is
    // built first. firstDay_ becomes the date given to invented careers.
    SeasonBuilder(std::uint32_t seed, int firstDay) : rng_(SeasonSalt ^ seed), horses_(rng_), firstDay_(firstDay) {}

    SeasonDay day(int dateDays, const CardDate& date, int races)
    {
        // Retiring first keeps horses idle beyond RetireDays out of today's fields.
        retire(dateDays);
        SeasonDay day;
        const Date d = civilFromDays(dateDays);
        day.card.dateYymmdd = twoDigits(d.year % 100) + twoDigits(d.month) + twoDigits(d.day);
        int raceIndex = 0;
        // raceIndex counts races across the whole day, not per course, and drives the front-runner
        // patterns in addRace.
        for (const CardSlot& slot : cardSlots(races)) {
            const CourseCard& card = Cards[static_cast<size_t>(slot.course)];
            addRace(day, card, card.races[static_cast<size_t>(slot.cardIndex)], slot.raceNumber, raceIndex++, dateDays, date);
        }
        return day;
    }

private:
    void retire(int today)
    {
        // A horse whose last run was exactly RetireDays ago stays.
        std::erase_if(pool_, [&](const PoolHorse& p) { return p.lastRun < today - RetireDays; });
    }

    // A horse of the pool that may run today, or -1.
    int returning(const RaceContext& ctx, int today)
    {
        // A first pass counts the eligible horses and a second returns the k-th of them, so every
        // eligible horse is equally likely.
        int count = 0;
        for (const PoolHorse& p : pool_)
            count += fits(p, ctx, today) ? 1 : 0;
        if (count == 0)
            return -1;
        int k = rng_.between(0, count - 1);
        for (size_t i = 0; i < pool_.size(); ++i)
            if (fits(pool_[i], ctx, today) && k-- == 0)
                return static_cast<int>(i);
        return -1;
    }

    void addRace(SeasonDay& day, const CourseCard& card, const CardRace& c, int raceNumber, int raceIndex, int today,
                 const CardDate& date)
    {
        const int runners = runnerCountFor(rng_, c);
        const std::string line = raceLine(card, c, raceNumber, runners, date);
        // The race key is the leading RaceKey.width bytes of the race line, shared by its entry
        // and odds lines.
        const std::string key = line.substr(0, static_cast<size_t>(layout::race::RaceKey.width));
        const RaceContext ctx = contextFor(card, c, today);
        const bool flat = !ctx.obstacle && !ctx.newcomers;
        // As on the sample day: some races with three or more front-runners, and front-runner
        // longshots among the horses new to the season.
        const int fronts = flat && raceIndex % 4 == 1 ? rng_.between(3, 4) : 0;
        const int longshot = flat && raceIndex % 2 == 0 ? rng_.between(1, runners) : 0;
        const std::vector<int> jockeys = shuffledJockeys(rng_);
        std::vector<int> field;  // pool indexes by horse number - 1
        std::vector<int> ability;
        std::vector<std::string_view> riders;
        for (int h = 1; h <= runners; ++h) {
            // Newcomer races always take new horses. Otherwise three slots in four try the pool
            // and fall back to a new horse when nothing fits.
            int index = !ctx.newcomers && rng_.chance(ReturnPercent) ? returning(ctx, today) : -1;
            const bool fresh = index < 0;
            if (fresh) {
                HorseOptions options;
                options.tendency = h <= fronts || h == longshot ? Tendency::Front : tendencyFor(rng_);
                options.longshotForm = h == longshot;
                PoolHorse p;
                // Invented runs all lie before the season, so that every block dated within it is a
                // run the season simulated.
                RaceContext before = ctx;
                before.dateDays = firstDay_;
                p.horse = horses_.makeLasting(before, options);
                p.tendency = options.tendency;
                // A longshot's strength is lowered by 500, giving -500..500 instead of 0..1000.
                p.strength = rng_.between(0, 1000) - (options.longshotForm ? 500 : 0);
                p.obstacle = ctx.obstacle;
                pool_.push_back(std::move(p));
                // push_back may move the pool, so the reference below is taken only after it.
                index = static_cast<int>(pool_.size()) - 1;
            }
            PoolHorse& p = pool_[static_cast<size_t>(index)];
            // Setting lastRun to today makes fits reject this horse for the rest of the day, so it
            // cannot appear twice in one field or in two races.
            p.lastRun = today;
            field.push_back(index);
            const LastingHorse& lh = p.horse;
            // The horse line comes from the career before this race, so the card shows only
            // earlier runs.
            const SampleHorse shown{lh.name, lh.sexCode, lh.age, lh.trainer, horseLineOf(lh)};
            const auto jockey = jockeyNames()[static_cast<size_t>(jockeys[static_cast<size_t>(h - 1)])];
            riders.push_back(jockey);
            day.card.entryLines.push_back(entryLine(key, shown, h, runners, weightTenths(rng_, c, lh.sexCode), jockey, rng_));
            day.card.horseLines.push_back(shown.horseLine);
            // Ability is strength with noise of ±150, clamped to -500..1200.
            ability.push_back(std::clamp(p.strength + rng_.between(-150, 150), -500, 1200));
        }
        std::vector<int> odds;
        day.card.raceLines.push_back(line);
        // odds is passed by address to oddsLine; run then reads it as one forecast per horse
        // number.
        day.card.oddsLines.push_back(oddsLine(key, ability, rng_, &odds));
        day.races.push_back(run(card, c, raceNumber, line, today, field, odds, riders));
    }

    // Runs the race: draws the finish, writes each runner's new past-run block, gives the result.
    SeasonRace run(const CourseCard& card, const CardRace& c, int raceNumber, const std::string& line, int today,
                   const std::vector<int>& field, const std::vector<int>& odds, const std::vector<std::string_view>& riders)
    {
        const int runners = static_cast<int>(field.size());
        const std::vector<int> positions = drawPositions(rng_, odds);
        const std::vector<int> popularity = popularityOf(odds);
        SeasonRace race;
        race.date = isoDate(today);
        race.courseCode = std::string(card.code);
        race.courseName = MakeRaceInfo(line).courseName;
        race.raceNumber = raceNumber;
        // Indexed by place from 1 to runners, so places 31 and 34 are left out.
        std::vector<int> byPlace(static_cast<size_t>(runners) + 1, -1);
        for (int h = 0; h < runners; ++h)
            if (positions[static_cast<size_t>(h)] <= runners)
                byPlace[static_cast<size_t>(positions[static_cast<size_t>(h)])] = h;
        // The finish list stops at the first place nobody took, so it holds only horses that
        // completed the race.
        for (int place = 1; place <= runners && byPlace[static_cast<size_t>(place)] >= 0; ++place)
            race.finish.push_back(byPlace[static_cast<size_t>(place)] + 1);
        // Margins behind the winner, in tenths of a second; the winner's is its lead.
        std::vector<int> behind(race.finish.size(), 0);
        // Gaps accumulate: usually 0 to 0.5 seconds, and one time in seven roughly 0.6 to 2.5.
        for (size_t k = 1; k < behind.size(); ++k)
            behind[k] = behind[k - 1] + (rng_.chance(15) ? rng_.between(6, 25) : rng_.between(0, 5));
        const auto nameOf = [&](int horseNumber) { return pool_[static_cast<size_t>(field[static_cast<size_t>(horseNumber - 1)])].horse.name; };
        const std::string winner = race.finish.empty() ? std::string() : nameOf(race.finish[0]);
        const std::string second = race.finish.size() < 2 ? std::string() : nameOf(race.finish[1]);
        // One going value applies to every runner of the race.
        const int going = rng_.chance(75) ? 0 : rng_.between(1, 3);
        for (int h = 0; h < runners; ++h) {
            PoolHorse& p = pool_[static_cast<size_t>(field[static_cast<size_t>(h)])];
            const int position = positions[static_cast<size_t>(h)];
            const bool stopped = position > 30;
            Run r;
            r.course = race.courseCode;
            r.date = today;
            r.obstacle = c.surface == 'J';
            r.turf = c.surface != 'D';
            r.classIndex = classIndexOf(c.classCode);
            r.grade = std::string(c.grade);
            r.distance = c.distance;
            r.runners = runners;
            r.going = going;
            r.finish = position;
            // A scratched horse records 34 as its popularity.
            r.popularity = position == 34 ? 34 : popularity[static_cast<size_t>(h)];
            // The winner records its lead over the second, and others their distance behind the
            // winner. With behind {0, 3, 10}, the winner and second both record 3 and the third
            // records 10. Stopped runs record -1.
            r.margin = stopped ? -1 : position == 1 ? (behind.size() > 1 ? behind[1] : 0) : behind[static_cast<size_t>(position - 1)];
            r.corner4 = stopped ? 0 : cornerFor(rng_, p.tendency, runners);
            r.prize = prizeFor(r.classIndex, position, r.course);
            r.horseNumber = h + 1;
            r.raceName = std::string(c.name);
            r.jockey = std::string(riders[static_cast<size_t>(h)]);
            // The winner's rival is the second horse; everyone else's is the winner.
            r.otherHorse = position == 1 ? second : winner;
            // Adding the run to the career is what later days' horse lines show.
            horses_.addRun(p.horse, r);
            race.runners.push_back({h + 1, p.horse.name, position, r.popularity, odds[static_cast<size_t>(h)]});
        }
        return race;
    }

    Rng rng_;
    HorseFactory horses_;
    std::vector<PoolHorse> pool_;
    int firstDay_;
};

std::vector<std::pair<std::string, std::string>> tablesFor(const SampleSeason& season)
{
    // Collects the course-table file names of every race the season ran.
    std::set<std::string> used;
    for (const SeasonDay& day : season.days)
        for (const std::string& line : day.card.raceLines) {
            const RaceInfo info = MakeRaceInfo(line);
            used.insert(CourseTableFileName(info.courseName, info.surfaceName, info.courseSideName, info.distanceText));
        }
    // The season runs the sample day's cards: its tables are the sample day's of the same seed.
    std::vector<std::pair<std::string, std::string>> tables;
    // Rebuilds the sample day for the same seed and keeps only its tables whose names the season
    // used.
    for (auto& table : MakeSampleDay(SampleOptions{season.seed}).courseTables)
        if (used.contains(table.first))
            tables.push_back(std::move(table));
    return tables;
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(ch >> 4) & 0xF];
            out += hex[ch & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

// Written to README.txt in Japanese and then in English.
const std::vector<std::string> ReadmeLines{
    "Marovel サンプルシーズン",
    "",
    "このフォルダのデータはすべて架空のものです。土曜と日曜のレース日ごとに、出馬表と予想オッズの",
    "書庫があります。馬名、騎手、調教師、馬主、成績、オッズ、着順、コース別の指数表は、動作確認の",
    "ためにプログラムが乱数で作成しました。実在のレースや競走馬とは関係がありません。",
    "日付の順に読み込むと、後の日の出馬表の近走欄に前の日の着順が載っています。",
    "",
    "Marovel sample season",
    "",
    "Everything in this folder is invented. There is a race-card archive and a forecast-odds archive",
    "for each Saturday and Sunday. Horse names, jockeys, trainers, owners, records, odds, finishing",
    "orders and the course tables were made up by the program from random numbers so that the",
    "program can be tried out. They describe no real race or horse. Imported in date order, each",
    "later card shows the earlier days' results in its runners' past runs; season-results.json holds",
    "those results for tests.",
};

}  // namespace

SampleSeason MakeSampleSeason(const SeasonOptions& options)
{
    SampleSeason season;
    season.seed = options.seed;
    // A request for zero or fewer days still builds one day.
    const int days = std::max(options.days, 1);
    // Two days per weekend, rounded up: 5 days take 3 weekends.
    const int weekends = (days + 1) / 2;
    // The last weekend is the one before the sample day's Sunday.
    const int firstSaturday = daysFromCivil(2026, 12, 5) - 7 * (weekends - 1);
    SeasonBuilder builder(options.seed, firstSaturday);
    for (int k = 0; k < days; ++k) {
        // Even k is a weekend's first day and odd k the day after: k = 3 falls at firstSaturday +
        // 8.
        const int dateDays = firstSaturday + 7 * (k / 2) + k % 2;
        const Date d = civilFromDays(dateDays);
        // The two-digit code alternates by day parity, and the last field cycles 1 to 8 over the
        // days.
        const CardDate date{d.year, d.month, d.day, k % 2 == 0 ? "01" : "02", k % 8 + 1};
        season.days.push_back(builder.day(dateDays, date, options.racesPerDay));
    }
    season.courseTables = tablesFor(season);
    return season;
}

std::vector<SampleArchivePaths> SeasonArchivePathsIn(const SampleSeason& season, const std::filesystem::path& dir)
{
    std::vector<SampleArchivePaths> paths;
    for (const SeasonDay& day : season.days)
        paths.push_back(SampleArchivePathsIn(day.card, dir, false));
    return paths;
}

std::string SeasonResultsJson(const SampleSeason& season)
{
    std::string out = "{\n  \"seed\": " + std::to_string(season.seed) + ",\n  \"days\": [";
    // An empty directory is enough here, because only the file names go into the JSON.
    const std::vector<SampleArchivePaths> archives = SeasonArchivePathsIn(season, {});
    for (size_t d = 0; d < season.days.size(); ++d) {
        const SeasonDay& day = season.days[d];
        out += d ? ",\n" : "\n";
        out += "    {\"date\": ";
        // A day's date comes from its first race, and is empty when the day has no races.
        appendJsonString(out, day.races.empty() ? std::string() : day.races.front().date);
        out += ", \"card\": ";
        appendJsonString(out, archives[d].raceCard.filename().string());
        out += ", \"odds\": ";
        appendJsonString(out, archives[d].odds.filename().string());
        out += ", \"races\": [";
        for (size_t r = 0; r < day.races.size(); ++r) {
            const SeasonRace& race = day.races[r];
            out += r ? ",\n" : "\n";
            out += "      {\"date\": ";
            appendJsonString(out, race.date);
            out += ", \"course\": ";
            appendJsonString(out, race.courseName);
            out += ", \"courseCode\": ";
            appendJsonString(out, race.courseCode);
            out += ", \"race\": " + std::to_string(race.raceNumber) + ", \"finish\": [";
            for (size_t k = 0; k < race.finish.size(); ++k)
                out += (k ? ", " : "") + std::to_string(race.finish[k]);
            out += "], \"runners\": [";
            for (size_t k = 0; k < race.runners.size(); ++k) {
                const SeasonRunner& runner = race.runners[k];
                out += k ? ", " : "";
                out += "{\"horse\": " + std::to_string(runner.horse) + ", \"name\": ";
                appendJsonString(out, runner.name);
                // Odds in tenths are written with one decimal: 35 becomes 3.5.
                out += ", \"position\": " + std::to_string(runner.position) + ", \"popularity\": " +
                       std::to_string(runner.popularity) + ", \"odds\": " + std::to_string(runner.oddsTenths / 10) + "." +
                       std::to_string(runner.oddsTenths % 10) + "}";
            }
            out += "]}";
        }
        out += "\n    ]}";
    }
    out += "\n  ]\n}\n";
    return out;
}

Result<std::vector<SampleArchivePaths>> WriteSampleSeason(const SampleSeason& season, const std::filesystem::path& dir)
{
    std::vector<SampleArchivePaths> written;
    // The first failure returns at once, and files already written are left in place.
    for (const SeasonDay& day : season.days) {
        auto paths = WriteSampleArchives(day.card, dir, false);
        if (!paths)
            return std::unexpected(paths.error());
        written.push_back(*paths);
    }
    // Course tables go in the Data folder under the target directory.
    for (const auto& [name, contents] : season.courseTables)
        if (auto r = writeFileAtomic(dir / "Data" / name, contents); !r)
            return std::unexpected(r.error());
    if (auto r = writeFileAtomic(dir / std::string(SeasonResultsFileName), SeasonResultsJson(season)); !r)
        return std::unexpected(r.error());
    if (auto r = writeTextFileAtomic(dir / "README.txt", ReadmeLines); !r)
        return std::unexpected(r.error());
    return written;
}

}  // namespace marovel
