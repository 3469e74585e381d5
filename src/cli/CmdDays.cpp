/*
 * Lists the race days kept in the history, read through ReadStoredDays, with the command line's
 * history repair passed along for any repair the read needs. A notice from the read goes to
 * standard error first, so standard output holds only the listing. The listing is either a JSON
 * array with every field or one tab-separated line per day. Compiled only when MAROVEL_HISTORY is
 * defined.
 */
#ifdef MAROVEL_HISTORY

#include "cli/CliCommon.h"
#include "cli/CliImport.h"

#include "history/HistoryImport.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

// `days`: the race days the history keeps, one line each (or a JSON array).

namespace marovel::cli {
namespace {

// The separator goes only between items: {"A", "B"} with "・" gives "A・B", and an empty list gives
// "".
std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : std::string(separator)) + item;
    return text;
}

void listDays(bool json, const Context& ctx)
{
    // A failed read throws through orFail, so nothing is printed.
    const StoredDays stored = orFail(ReadStoredDays(ctx.dataDir(), CliHistoryRepair()));
    if (!stored.notice.empty())
        std::cerr << stored.notice << '\n';
    if (json) {
        nlohmann::ordered_json days = nlohmann::ordered_json::array();
        for (const StoredDayInfo& d : stored.days)
            days.push_back({{"date", d.day}, {"courses", d.courses}, {"races", d.races}, {"runners", d.runners},
                            {"outcomesKnown", d.racesWithOutcomes}, {"cardArchive", d.cardArchive},
                            {"oddsArchive", d.oddsArchive}, {"importedAt", d.importedAt}});
        std::cout << days.dump(2) << '\n';
        return;
    }
    // The text form leaves out the runners, the archive names and the import time.
    for (const StoredDayInfo& d : stored.days)
        std::cout << d.day << '\t' << joined(d.courses, "・") << '\t' << d.races << "レース\t結果判明 "
                  << d.racesWithOutcomes << "レース\n";
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand(
        "days", "list the race days kept in the history: date, courses, races, races whose outcome is known");
    // The flag lives behind a shared pointer because CLI11 writes it after this lambda has
    // returned.
    auto json = std::make_shared<bool>(false);
    cmd->add_flag("--json", *json, "a JSON array of {date, courses, races, runners, outcomesKnown, cardArchive, "
                                   "oddsArchive, importedAt}");
    cmd->callback([json, &ctx] { listDays(*json, ctx); });
});

}  // namespace
}  // namespace marovel::cli

#endif
