/*
 * Converts between a course table file and UTF-8 text lines. decode reads the file and prints each
 * decoded line. encode reads all of standard input, splits it into lines and writes the encoded
 * file. Both subcommands bind FILE into one shared options object, and exactly one subcommand is
 * required.
 */
#include "cli/CliCommon.h"

#include "racedata/CourseTableFile.h"
#include "racedata/FileIo.h"

#include <iostream>
#include <iterator>
#include <memory>

// `table decode FILE` and `table encode FILE`: course tables for people who keep their own.

namespace marovel::cli {
namespace {

struct TableOptions {
    std::string file;
    bool force = false;
};

void decodeTable(const TableOptions& options)
{
    // A read failure becomes a failure through orFail, before any line is printed.
    const std::string bytes = orFail(readFile(pathFromUtf8(options.file)));
    for (const auto& line : DecodeCourseTable(bytes))
        std::cout << line << '\n';
}

void encodeTable(const TableOptions& options)
{
    // Checked before standard input is read, so a refusal comes before any input is consumed.
    checkOverwrite(pathFromUtf8(options.file), options.force);
    // Reads standard input to end of file; empty input gives an empty string.
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    // Each line is copied into its own string, the form EncodeCourseTable takes.
    for (const auto line : splitLines(input))
        lines.emplace_back(line);
    orFail(writeFileAtomic(pathFromUtf8(options.file), EncodeCourseTable(lines)));
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context&) {
    auto* table = app.add_subcommand("table", "read or write a scrambled course table file");
    table->require_subcommand(1);
    auto options = std::make_shared<TableOptions>();

    auto* decode = table->add_subcommand("decode", "print a course table as UTF-8 text");
    decode->add_option("FILE", options->file, "course table file (e.g. Data/04S1600.dat)")->required();
    decode->callback([options] { decodeTable(*options); });

    auto* encode = table->add_subcommand("encode", "write a course table from UTF-8 text on standard input");
    encode->add_option("FILE", options->file, "course table file to write")->required();
    encode->add_flag("--force", options->force, "replace an existing file");
    encode->callback([options] { encodeTable(*options); });
});

}  // namespace
}  // namespace marovel::cli
