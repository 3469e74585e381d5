#include "SampleDayCli.h"

#include "export/NewsletterPages.h"

#include <cstdlib>

namespace marovel::test {
namespace {

using HtmlCli = SampleDayCli;

constexpr std::string_view OverwriteQuestion = "同名のファイルが存在します。上書きしてもよろしいですか？";

std::string page(const std::filesystem::path& dir, char letter, const RaceDayData& day)
{
    return readFile(dir / NewsletterFileName(day, letter)).value_or("");
}

// The pages are the core's byte for byte, one per venue of the sample day.
TEST_F(HtmlCli, PagesMatchTheCore)
{
    std::filesystem::create_directories(path("core"));
    std::filesystem::create_directories(path("cli"));
    ASSERT_TRUE(ExportNewsletterPages(path("core"), day(), dataDir(), RaceModes{}));
    ASSERT_EQ(run("export html " + quoted(path("cli"))), 0) << read("err.txt");
    EXPECT_EQ(read("err.txt"), "");
    for (const char letter : {'a', 'b', 'c'}) {
        EXPECT_GT(page(path("cli"), letter, day()).size(), 10000u) << letter;
        EXPECT_EQ(page(path("cli"), letter, day()), page(path("core"), letter, day())) << letter;
    }
}

// One existing page stops the command before anything is written, unless --force is given.
TEST_F(HtmlCli, RefusesToReplaceAPageWithoutForce)
{
    const auto b = path(NewsletterFileName(day(), 'b'));
    ASSERT_TRUE(writeFileAtomic(b, "keep"));
    EXPECT_EQ(run("export html " + quoted(dir_)), 1);
    EXPECT_EQ(read("err.txt"), std::string(OverwriteQuestion) + "\n");
    EXPECT_EQ(read(b.filename().string()), "keep");
    EXPECT_FALSE(std::filesystem::exists(path(NewsletterFileName(day(), 'a'))));
    ASSERT_EQ(run("export html --force " + quoted(dir_)), 0) << read("err.txt");
    EXPECT_TRUE(read(b.filename().string()).starts_with("<HTML>\r\n"));
}

TEST_F(HtmlCli, DirMustBeAFolder)
{
    EXPECT_EQ(run("export html " + quoted(path("missing"))), 2);
    ASSERT_TRUE(writeFileAtomic(path("plain"), "x"));
    EXPECT_EQ(run("export html " + quoted(path("plain"))), 2);
}

#ifndef _WIN32
// Every page parses with html5lib without complaints other than those its mark-up carries on
// purpose (listed in the script).
TEST_F(HtmlCli, PagesParseWithoutUnexpectedErrors)
{
    ASSERT_EQ(run("export html " + quoted(dir_)), 0) << read("err.txt");
    const std::string script = MAROVEL_SOURCE_DIR "/tests/cli/check_newsletter_html.py";
    std::string command = "/usr/bin/python3 " + quoted(script);
    for (const char letter : {'a', 'b', 'c'})
        command += " " + quoted(path(NewsletterFileName(day(), letter)));
    command += " > " + quoted(path("parse.txt")) + " 2>&1";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 77)
        GTEST_SKIP() << "python3-html5lib is not installed";
    EXPECT_EQ(code, 0) << read("parse.txt");
}
#endif

}  // namespace
}  // namespace marovel::test
