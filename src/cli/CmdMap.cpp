/*
 * Writes the development map of one race to a file, and the file's extension picks the form. A
 * .json file gets the plot model, turned into JSON here; .png and .svg go to an image writer
 * loaded at run time from a module, and only when the build enables it. writeMap checks the
 * extension and the race index, then checks whether the target may be replaced. It then plans the
 * race in the default modes, builds the map model from the runners and sends it to the writer for
 * that extension.
 */
#include "cli/CliRaceDay.h"

#include "index/DevelopmentMap.h"
#include "racedata/FileIo.h"

#include <nlohmann/json.hpp>

#include <memory>

#ifdef MAROVEL_CLI_MAP_IMAGES
#include "cli/ModuleLoader.h"
#include "cli/mapimages/MapImageModule.h"
#endif

// `map K FILE [--pattern]`: the development map of race K as the window draws it (.png, .svg) or
// its plot model (.json).

namespace marovel::cli {
namespace {

using Json = nlohmann::ordered_json;

struct MapOptions {
    int race = 0;
    std::string file;
    bool pattern = false;
    bool force = false;
};

// ordered_json keeps insertion order, so the keys come out as race, mode, legend, points; any mode
// other than Point is written as "pattern".
Json modelJson(const MapModel& model, int race)
{
    Json legend = Json::array();
    for (const MapLegendEntry& e : model.legend)
        legend.push_back(Json{{"horse", e.horse}, {"text", e.text}, {"colour", e.colour}});
    Json points = Json::array();
    for (const MapPoint& p : model.points)
        points.push_back(Json{{"horse", p.horse}, {"x", p.x}, {"y", p.y}, {"colour", p.colour}, {"label", p.label},
                              {"offX", p.offX}, {"offY", p.offY}});
    return Json{{"race", race}, {"mode", model.mode == MapMode::Point ? "point" : "pattern"}, {"legend", legend},
                {"points", points}};
}

// Lower-cases byte by byte, so FILE.PNG passes the extension check in the same way as FILE.png.
std::string extensionOf(const std::filesystem::path& file)
{
    std::string ext = utf8Name(file.extension());
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

void writeImage([[maybe_unused]] const std::filesystem::path& file, [[maybe_unused]] const MapModel& model)
{
#ifdef MAROVEL_CLI_MAP_IMAGES
    // The symbol is looked up on every call; if the module or symbol cannot be found, the loader's
    // message becomes the Failure.
    const auto address = LoadModuleSymbol(MAROVEL_CLI_MAP_MODULE, MarovelWriteMapImageSymbol);
    if (!address)
        throw Failure{address.error()};
    std::string message;
    // The writer signals failure by returning false and filling message, which becomes the Failure
    // text; the char8_t buffer of u8string is reinterpreted to hand over the path as UTF-8 bytes.
    if (!reinterpret_cast<MarovelWriteMapImageFn>(*address)(reinterpret_cast<const char*>(file.u8string().c_str()),
                                                            model, message))
        throw Failure{message};
#else
    throw Failure{"この環境では PNG・SVG の画像を書き出せません。図は JSON (.json) で書き出せます。"};
#endif
}

void writeMap(const Context& ctx, const MapOptions& options)
{
    const std::filesystem::path file = pathFromUtf8(options.file);
    const std::string ext = extensionOf(file);
    if (ext != ".png" && ext != ".svg" && ext != ".json")
        throw CLI::ValidationError("FILE", "the file name must end in .png, .svg or .json");
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    if (options.race < 0 || options.race >= day.raceCount)
        throw CLI::ValidationError("K", "race index out of range 0.." + std::to_string(day.raceCount - 1));
    // This comes before planning, so an existing file without --force is refused before any race
    // is computed.
    checkOverwrite(file, options.force);
    const PlannedRace planned = orFail(ComputePlannedRace(day, options.race, folder, modesForRun(false, false)));
    reportRaceMessages(planned);
    const MapModel model = BuildMapModel(planned.race.runners, options.pattern ? MapMode::Pattern : MapMode::Point);
    if (ext == ".json")
        orFail(writeFileAtomic(file, modelJson(model, options.race).dump(2, ' ', false, Json::error_handler_t::replace) + "\n"));
    else
        writeImage(file, model);
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<MapOptions>();
    auto* cmd = app.add_subcommand("map", "the development map of race K as PNG, SVG or its plot model as JSON");
    cmd->add_option("K", options->race, "race index (0 is the first race)")->required();
    cmd->add_option("FILE", options->file, "FILE.png, FILE.svg or FILE.json")->required();
    cmd->add_flag("--pattern", options->pattern, "labels of style and distance pattern instead of coloured markers");
    cmd->add_flag("--force", options->force, "replace an existing file");
    cmd->callback([&ctx, options] { writeMap(ctx, *options); });
});

}  // namespace
}  // namespace marovel::cli
