/*
 * Registers `catalogue` with two subcommands that read a server configuration file and print its
 * download catalogue, either as tab-separated text or as a JSON array. flat-rate turns the options
 * into FlatRateOptions and builds the catalogue, which also decides each file's new mark. The
 * course letter becomes an index, the data folder comes from the stored setting and --today is
 * reduced to a year and month. pay-per-file builds the tax-included list for one provider, as
 * guest or member. Both subcommands fill a single CatalogueOptions, and only the chosen
 * subcommand's callback reads it.
 */
#include "cli/CliCommon.h"
#include "cli/CliRaceDay.h"

#include "download/Catalogue.h"
#include "index/IniFile.h"
#include "racedata/DataFolder.h"
#include "racedata/LocalTime.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <iostream>
#include <memory>

// `catalogue flat-rate CONFIG ...` and `catalogue pay-per-file CONFIG ...`: the catalogues that the
// download windows show, from a configuration file on disk.

namespace marovel::cli {
namespace {

using Json = nlohmann::ordered_json;

// Filled by CLI11 while parsing; it is shared by both subcommands, so each reads only the fields
// it registered.
struct CatalogueOptions {
    std::string config;
    std::string course;
    bool all = false;
    // Limited to 0..2 by the option's check.
    int dateLimit = 0;
    // Empty means the current local date.
    std::string today;
    std::string dataFolder;
    std::string provider;
    bool member = false;
    bool json = false;
};

// Only the year and month are kept, for example 2026-04-15 gives {2026, 4}.
YearMonth parseToday(const std::string& text)
{
    if (text.empty()) {
        // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
        const std::tm local = LocalTimeNow();
        return {local.tm_year + 1900, local.tm_mon + 1};
    }
    int y = 0, m = 0, d = 0;
    char extra = 0;
    // A count of exactly 3 means nothing follows the day: "2026-04-15x" also fills extra, returns
    // 4 and is rejected.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        throw CLI::ValidationError("--today", "YYYY-MM-DD expected: " + text);
    return {y, m};
}

// The stored gDir, else the documents folder followed by "My ZypData/" as the desktop program has it.
std::string defaultDataFolder()
{
    if (auto stored = storedSetting("frmZypNavi", "gDir"))
        return *stored;
    const std::filesystem::path documents = documentsFolder();
    // Without a documents folder the relative folder name is used.
    if (documents.empty())
        return std::string(DownloadFolderName) + "/";
    // generic_u8string gives forward slashes as a u8string, so it is copied char by char into a
    // std::string.
    const auto folder = (documents / DownloadFolderName).generic_u8string();
    return std::string(folder.begin(), folder.end()) + "/";
}

IniFile readConfig(const std::string& file)
{
    return orFail(IniFile::read(pathFromUtf8(file)));
}

// A non-null flat selects the flat-rate columns and the NEW mark, and null selects the price
// columns. In JSON every field is always written, with newMark false when flat is null.
void print(const std::vector<CatalogueEntry>& entries, const FlatRateCatalogue* flat, bool json)
{
    if (json) {
        Json out = Json::array();
        for (const auto& e : entries)
            out.push_back({{"name", e.name}, {"kind", e.kind}, {"saveFolder", e.saveFolder}, {"address", e.address},
                           {"price", e.price}, {"newMark", flat && flat->hasNewMark(e.name)}, {"dateClass", e.dateClass}});
        std::cout << out.dump(2) << '\n';
        return;
    }
    if (flat) {
        std::cout << "ファイル名\tデータ種別\t保存先\t新着\tアドレス\n";
        for (const auto& e : entries)
            std::cout << e.name << '\t' << e.kind << '\t' << e.saveFolder << '\t' << (flat->hasNewMark(e.name) ? "NEW" : "") << '\t'
                      << e.address << '\n';
    } else {
        std::cout << "ファイル名\t種別\t価格(税込)\tパス\n";
        for (const auto& e : entries)
            std::cout << e.name << '\t' << e.kind << '\t' << e.price << "円\t" << e.address << '\n';
    }
}

void flatRate(const CatalogueOptions& o)
{
    FlatRateOptions fo;
    // "a" gives 0 and "b" gives 1; anything else gives 2, and the option's check leaves only "c".
    fo.course = o.course == "a" ? 0 : o.course == "b" ? 1 : 2;
    // Only the newest files unless --all is given.
    fo.saisinOnly = !o.all;
    fo.dateSeigen = o.dateLimit;
    // An empty --data-folder falls back to the stored or documents folder.
    fo.dataFolder = o.dataFolder.empty() ? defaultDataFolder() : o.dataFolder;
    fo.today = parseToday(o.today);
    const FlatRateCatalogue cat = buildFlatRateCatalogue(readConfig(o.config), fo);
    print(cat.entries, &cat, o.json);
}

void payPerFile(const CatalogueOptions& o)
{
    const PayPerFileCatalogue cat = orFail(buildPayPerFileCatalogue(readConfig(o.config), o.provider, o.member));
    print(cat.entries, nullptr, o.json);
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context&) {
    auto* catalogue = app.add_subcommand("catalogue", "the download catalogue of a server configuration file");
    catalogue->require_subcommand(1);
    // CLI11 binds the fields by reference, so the options live behind a shared pointer that the
    // callbacks keep alive after this lambda returns.
    auto o = std::make_shared<CatalogueOptions>();

    auto* flat = catalogue->add_subcommand("flat-rate", "the flat-rate catalogue of a course");
    flat->add_option("CONFIG", o->config, "flat-rate configuration file")->required()->check(ExistingUtf8File);
    flat->add_option("--course", o->course, "course a, b or c")->required()->check(CLI::IsMember({"a", "b", "c"}));
    flat->add_flag("--all", o->all, "all files, not only the newest");
    flat->add_option("--date-limit", o->dateLimit, "0 none, 1 drop last month's files, 2 drop this and next month's")
        ->check(CLI::Range(0, 2));
    flat->add_option("--today", o->today, "the date the age classes compare with (YYYY-MM-DD, default today)");
    flat->add_option("--data-folder", o->dataFolder, "save folder of recognised files (default: the stored gDir)");
    flat->add_flag("--json", o->json, "print a JSON array");
    flat->callback([o] { flatRate(*o); });

    auto* pay = catalogue->add_subcommand("pay-per-file", "the pay-per-file catalogue with tax-included prices");
    pay->add_option("CONFIG", o->config, "pay-per-file configuration file")->required()->check(ExistingUtf8File);
    pay->add_option("--provider", o->provider, "BIGLOBE or @nifty")->required()->check(CLI::IsMember({"BIGLOBE", "@nifty"}));
    pay->add_flag("--member", o->member, "member prices and folders (default: guest)");
    pay->add_flag("--json", o->json, "print a JSON array");
    pay->callback([o] { payPerFile(*o); });
});

}  // namespace
}  // namespace marovel::cli
