// `export book`: the day book of the sample day as one PDF, read back by qpdf and pdftotext; the
// modes each race is drawn in are those the window would show (flags, else the stored settings);
// an existing file is replaced only with --force.

#include "SampleDayCli.h"

#include "export/DayBook.h"
#include "export/ExportNames.h"
#include "export/PrintTitle.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32

namespace marovel::test {
namespace {

constexpr std::string_view OverwriteQuestion = "同名のファイルが存在します。上書きしてもよろしいですか？";

std::string squeezed(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u3000") == 0) {
            i += 2;
            continue;
        }
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r' && text[i] != '\t' && text[i] != '\f')
            out += text[i];
    }
    return out;
}

class BookCli : public SampleDayCli {
protected:
    void SetUp() override
    {
#ifndef MAROVEL_CLI_BOOK
        GTEST_SKIP() << "built without the book module (no Qt): BookWithoutModule covers the refusal";
#endif
        if (std::system("qpdf --version > /dev/null 2>&1") != 0 || std::system("pdftotext -v > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "qpdf and pdftotext are needed to read the book back";
        SampleDayCli::SetUp();
    }

    // Standard output of a tool run on a file of the folder.
    std::string tool(const std::string& command)
    {
        EXPECT_EQ(std::system((command + " > " + quoted(path("tool.txt")) + " 2>&1").c_str()), 0) << command;
        return read("tool.txt");
    }

    std::vector<std::pair<std::string, int>> outline(const std::string& pdf)
    {
        const auto json = nlohmann::json::parse(tool("qpdf --json --json-key=outlines " + quoted(path(pdf))));
        std::vector<std::pair<std::string, int>> items;
        for (const auto& item : json.at("outlines"))
            items.emplace_back(item.at("title").get<std::string>(), item.at("destpageposfrom1").get<int>());
        return items;
    }

    // The squeezed text of every page (pdftotext ends each page with a form feed); [0] is page 1.
    std::vector<std::string> pageTexts(const std::string& pdf)
    {
        const std::string text = tool("pdftotext -layout " + quoted(path(pdf)) + " -");
        std::vector<std::string> pages;
        for (size_t start = 0, end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
            pages.push_back(squeezed(text.substr(start, end - start)));
        return pages;
    }
};

// One contents page and two pages per race (print and map), a bookmark per race on its first page
// named by course, race number, start time and class; qpdf finds nothing wrong with the file.
TEST_F(BookCli, TheWholeDayInOnePdf)
{
    ASSERT_EQ(run("export book " + quoted(path("day.pdf"))), 0) << read("err.txt");
    EXPECT_EQ(read("err.txt"), "");
    tool("qpdf --check " + quoted(path("day.pdf")));
    const int races = day().raceCount;
    ASSERT_EQ(races, 36);
    EXPECT_EQ(std::stoi(tool("qpdf --show-npages " + quoted(path("day.pdf")))), 1 + 2 * races);
    const auto marks = outline("day.pdf");
    ASSERT_EQ(marks.size(), static_cast<size_t>(races));
    for (int k = 0; k < races; ++k) {
        EXPECT_EQ(marks[k].first, BookOutlineTitle(BookEntryOf(day(), k)));
        EXPECT_EQ(marks[k].second, 2 + 2 * k);
    }
    const auto pages = pageTexts("day.pdf");
    ASSERT_EQ(pages.size(), static_cast<size_t>(1 + 2 * races));
    EXPECT_NE(pages[1].find(squeezed(day().races[0].title1)), std::string::npos);
}

// A folder receives the offered name; an existing file is refused with the window's question
// and kept, and replaced with --force.
TEST_F(BookCli, OfferedNameAndOverwrite)
{
    std::filesystem::create_directories(path("out"));
    ASSERT_EQ(run("export book " + quoted(path("out"))), 0) << read("err.txt");
    const std::string offered = "out/" + DayFileName(day(), BookFileExtension);
    EXPECT_EQ(read(offered).substr(0, 5), "%PDF-");

    ASSERT_TRUE(writeFileAtomic(path("old.pdf"), "earlier"));
    EXPECT_EQ(run("export book " + quoted(path("old.pdf"))), 1);
    EXPECT_NE(read("err.txt").find(OverwriteQuestion), std::string::npos);
    EXPECT_EQ(read("old.pdf"), "earlier");
    ASSERT_EQ(run("export book --force " + quoted(path("old.pdf"))), 0) << read("err.txt");
    EXPECT_EQ(read("old.pdf").substr(0, 5), "%PDF-");
}

struct ModeCase {
    const char* name;
    std::string flags;
    std::string stored; // frmMain settings of the desktop program
    RaceModes modes;
};

class BookModes : public BookCli, public testing::WithParamInterface<ModeCase> {};

// Each race's title block (its tickets) is the one the window shows in the mode, on the race's page.
TEST_P(BookModes, TicketsOfTheModeOnEveryRace)
{
    const ModeCase& c = GetParam();
    if (!c.stored.empty())
        storeSettings(c.stored);
    ASSERT_EQ(run("export book " + c.flags + " " + quoted(path("day.pdf"))), 0) << read("err.txt");
    const auto pages = pageTexts("day.pdf");
    ASSERT_EQ(pages.size(), static_cast<size_t>(1 + 2 * day().raceCount));
    int differing = 0;
    for (int k = 0; k < day().raceCount; ++k) {
        const auto lines = [&](const RaceModes& modes) {
            const auto planned = ComputePlannedRace(day(), k, dataDir(), modes);
            EXPECT_TRUE(planned.has_value());
            return PrintTitleLines(planned->race.info.title1, planned->race.info.title2, planned->race.frontRunnerText,
                                   planned->bets.plan);
        };
        const auto expected = lines(c.modes);
        differing += expected != lines(RaceModes{});
        const std::string& text = pages[static_cast<size_t>(1 + 2 * k)];
        for (const std::string& line : expected)
            EXPECT_NE(text.find(squeezed(line)), std::string::npos) << "race " << k << ": " << line;
    }
    EXPECT_GT(differing, 0) << "the mode changes no race of the sample day";
}

INSTANTIATE_TEST_SUITE_P(Cases, BookModes,
                         testing::Values(ModeCase{"NigeanaFlag", "--nigeana", "", RaceModes{false, true}},
                                         ModeCase{"NigeanaStored", "", "Nigeana=1\n", RaceModes{false, true}},
                                         ModeCase{"ManualPopularityFlag", "--manual-popularity", "",
                                                  RaceModes{true, false}}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

#ifndef MAROVEL_CLI_BOOK
// Without the module (a build without Qt) the command says so and writes nothing.
class BookWithoutModule : public SampleDayCli {};

TEST_F(BookWithoutModule, RefusesAndWritesNothing)
{
    EXPECT_EQ(run("export book " + quoted(path("day.pdf"))), 1);
    EXPECT_EQ(read("err.txt"), "この環境ではPDFを書き出せません。\n");
    EXPECT_FALSE(std::filesystem::exists(path("day.pdf")));
}
#endif

} // namespace
} // namespace marovel::test


#endif
