/*
 * Turns the site's configuration file into download catalogues: the flat-rate one for a course
 * with its new marks, and the pay-per-file one with tax-included prices. Both are built from the
 * FILE= lines of sections. payPerFileOffer then filters the pay-per-file entries against the save
 * folder and against the alreadyOffered list, which the caller keeps across calls and which the
 * function both reads and extends.
 */
#include "download/Catalogue.h"

#include "index/IniFile.h"
#include "racedata/FileIo.h"
#include "racedata/Cp932.h"
#include "racedata/uniDivide.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace marovel {
namespace {

constexpr std::string_view fileKey = "FILE=";
constexpr std::array<std::string_view, 3> courseLetters = {"a", "b", "c"};
constexpr std::array<std::string_view, 3> courseFolderKeys = {"COURSE_A", "COURSE_B", "COURSE_C"};
constexpr std::array<std::string_view, 3> newSections = {"NEW_A", "NEW_B", "NEW_C"};
// These are the sections read when the catalogue is not limited to the newest files; each one must
// also name the course letter in its TYPE.
constexpr std::array<std::string_view, 3> allSections = {"SYUTUBA+KYOUSOUBA", "SYUTUBA+KYOUSOUBA2", "YODDS"};
// Only race cards and forecast odds count as newest files.
constexpr std::array<std::string_view, 3> newestPrefixes = {"uq3_hb", "uq3_hz", "uq3_jb"};

struct PayPerFileSection {
    std::string_view section;
    std::string_view kind;
};
constexpr std::array<PayPerFileSection, 3> payPerFileSections = {{
    {"SYUTSUBA+KYOUSOUBA_ALL", "出馬表+競走馬"},
    {"SUNDBL_SYUTSUBA+KYOUSOUBA", "出馬表+競走馬(日曜重賞付)"},
    {"OZZ", "予想オッズ"},
}};

// A missing key gives an empty string, so an absent value becomes an empty part of an address
// instead of an error.
std::string key(const IniFile& ini, std::string_view section, std::string_view name)
{
    return ini.value(section, name).value_or(std::string());
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file values of a section: the rest of every line that begins exactly with "FILE=".
std::vector<std::string> fileValues(const IniFile& ini, std::string_view section, const std::function<void()>& serve)
{
    std::vector<std::string> out;
    for (const auto& line : ini.sectionLines(section)) {
        // When serve is set, it is called once for each line of the section, whether or not the
        // line is a FILE= line.
        if (serve)
            serve();
        if (line.starts_with(fileKey))
            out.push_back(line.substr(fileKey.size()));
    }
    return out;
}

struct FolderAndName {
    std::string folder;  // with its "/", or empty
    std::string name;
};

// When there are fewer than two fields, the whole value is the name and the folder is empty.
// Otherwise the first field plus "/" is the folder and the second field is the name.
FolderAndName splitValue(std::string_view value)
{
    const TDivide d(value, '/');
    if (d.Count() < 2)
        return {"", std::string(value)};
    const auto& f = *d.Fields();
    return {f[0] + "/", f[1]};
}

// For example, "123456/uq3_hb0101.lzh" has "uq3_hb" from index 7, so it counts as newest. A value
// of seven characters or fewer never counts.
bool isNewestFile(std::string_view value)
{
    // The six characters from the eighth, that is after a six-character folder and "/".
    const std::string_view head = value.size() > 7 ? value.substr(7, 6) : std::string_view();
    return std::ranges::find(newestPrefixes, head) != newestPrefixes.end();
}

// Delphi-like strict integer reading: optional sign and decimal digits only.
std::optional<std::int64_t> strictInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // More than 18 digits is rejected, which keeps v within int64, since 18 digits stay below
    // 10^18. A lone sign is rejected as well. So "+120" gives 120, while "12a" gives nothing.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -v : v;
}

void collectNames(const std::filesystem::path& folder, std::vector<std::string>& names)
{
    std::error_code ec;
    // Errors end the walk quietly: a missing or unreadable folder gives no names, or only those
    // found before the error.
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Only bare file names are kept, so a file in any subfolder counts as present.
        if (!it->is_directory(ec))
            names.push_back(utf8Name(it->path().filename()));
    }
}

}  // namespace

bool FlatRateCatalogue::hasNewMark(std::string_view name) const
{
    return std::ranges::find(newMarks, name) != newMarks.end();
}

FlatRateCatalogue buildFlatRateCatalogue(const IniFile& config, const FlatRateOptions& o)
{
    FlatRateCatalogue cat;
    // A course outside 0 to 2 gives an empty catalogue with no new marks.
    if (o.course < 0 || o.course > 2)
        return cat;
    const auto c = size_t(o.course);
    // URL and TYPE are joined directly, then a "/", the course folder key and a final "/"; missing
    // keys leave empty parts.
    const std::string base = "http://" + key(config, "SITE_DATA", "URL") + key(config, "SITE_DATA", "TYPE") + "/"
                           + key(config, "SITE_DATA", courseFolderKeys[c]) + "/";

    std::vector<std::string_view> sections;
    if (o.saisinOnly)
        sections.push_back(newSections[c]);
    else
        sections.assign(allSections.begin(), allSections.end());

    for (const auto section : sections) {
        if (!config.hasSection(section))
            continue;
        // The match ignores case and searches within TYPE, so "AB" admits courses 0 and 1 but not
        // course 2.
        if (lower(key(config, section, "TYPE")).find(courseLetters[c]) == std::string::npos)
            continue;
        const bool newest = std::ranges::find(newSections, section) != newSections.end();
        const std::vector<std::string> values = fileValues(config, section, o.serveEvents);
        cat.entries.reserve(cat.entries.size() + values.size());
        for (const auto& value : values) {
            if (newest && !isNewestFile(value))
                continue;
            const auto [folder, name] = splitValue(value);
            const DataFileClass kind = ClassifyDataFile(name, o.today);
            // A dateSeigen of 1 drops files of date class 2, and 2 drops class 1; any other value
            // keeps them all.
            if ((o.dateSeigen == 1 && kind.dateClass == 2) || (o.dateSeigen == 2 && kind.dateClass == 1))
                continue;
            CatalogueEntry e;
            e.name = name;
            e.kind = kind.kind;
            e.saveFolder = kind.recognised ? o.dataFolder : std::string();
            e.address = base + folder + name;
            e.dateClass = kind.dateClass;
            cat.entries.push_back(std::move(e));
        }
    }

    // Every file of the course's newest section is marked, without the type check or the filter.
    if (config.hasSection(newSections[c]))
        for (const auto& value : fileValues(config, newSections[c], {}))
            cat.newMarks.push_back(splitValue(value).name);
    return cat;
}

Result<PayPerFileCatalogue> buildPayPerFileCatalogue(const IniFile& config, std::string_view provider, bool member)
{
    PayPerFileCatalogue cat;
    // Any provider other than BIGLOBE uses the N keys.
    const bool biglobe = provider == "BIGLOBE";
    // m is the field index given to PickField for PATH and PRICE: 0 for a guest, 1 for a member.
    const int m = member ? 1 : 0;
    const std::string server = key(config, member ? "SITE_DATA_MEMBER" : "SITE_DATA_GUEST", biglobe ? "URLB" : "URLN");
    for (const auto& s : payPerFileSections) {
        if (!config.hasSection(s.section))
            continue;
        const std::string path = trimText(PickField(",", key(config, s.section, biglobe ? "PATHB" : "PATHN"), m));
        const std::string priceText = trimText(PickField(",", key(config, s.section, "PRICE"), m));
        const auto price = strictInteger(priceText);
        // A price that is not a strict integer fails the whole catalogue, not only its own
        // section.
        if (!price)
            return fail(ErrorCode::BadValue, "'" + priceText + "' は有効な整数値ではありません。");
        const std::string taxed = std::to_string(taxIncludedPrice(*price));
        for (const auto& value : fileValues(config, s.section, {})) {
            CatalogueEntry e;
            e.name = value;
            e.kind = std::string(s.kind);
            e.address = "https://" + server + path;
            e.price = taxed;
            cat.entries.push_back(std::move(e));
        }
    }
    return cat;
}

std::vector<CatalogueEntry> payPerFileOffer(const PayPerFileCatalogue& catalogue, const std::filesystem::path& saveFolder,
                                            std::vector<std::string>& alreadyOffered)
{
    std::vector<std::string> local;
    collectNames(saveFolder, local);
    std::vector<CatalogueEntry> offer;
    for (const auto& e : catalogue.entries) {
        // A name already offered is skipped, so a duplicate within the catalogue is offered only
        // once.
        if (std::ranges::find(alreadyOffered, e.name) != alreadyOffered.end())
            continue;
        if (std::ranges::find(local, e.name) != local.end())
            continue;
        // The Sunday-graded-race edition of a day on disk makes its plain edition unnecessary.
        const bool plainOfSundayEdition = e.name.starts_with("hb") && std::ranges::any_of(local, [&](const std::string& n) {
            // For example, with hz0101.lzh on disk, hb0101.lzh is left out.
            return n.starts_with("hz") && n.substr(2) == e.name.substr(2);
        });
        if (plainOfSundayEdition)
            continue;
        // The name is recorded as it is offered, so later calls with the same list skip it.
        alreadyOffered.push_back(e.name);
        offer.push_back(e);
    }
    return offer;
}

std::string membershipCheckAddress(const IniFile& config, std::string_view provider)
{
    // Only the SITE_AUTH key depends on the provider: URLB for BIGLOBE, URLN for any other.
    return "https://" + key(config, "SITE_AUTH", provider == "BIGLOBE" ? "URLB" : "URLN");
}

}  // namespace marovel
