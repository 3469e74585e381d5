/*
 * Drives the command line's `table encode` and `table decode` on files in the test's folder,
 * feeding encode its text on standard input. The tests check the stored bytes against
 * EncodeCourseTable and the decoded text against what went in, along with the overwrite guard and
 * the exit statuses.
 */
#include "index/CourseTable.h"
#include "racedata/FileIo.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TableCli : public marovel::test::CliFolderTest {
protected:
    // No environment is passed; the second argument is written to the program's standard input.
    int run(const std::string& args, const std::string& input = {}) { return CliFolderTest::run(args, {}, input); }
};

// Text written with encode comes back unchanged from decode, stored scrambled with CR LF.
TEST_F(TableCli, EncodeThenDecodeRoundTrips)
{
    const std::vector<std::string> lines{"5.0,8.0,30,1.0,2.0,3", "東京 ﾀﾞｰﾄ"};
    // The input mixes LF and CR LF line ends; both are accepted, and the trailing CR is not kept
    // in the second line.
    ASSERT_EQ(run("table encode " + file("04S1600.dat"), lines[0] + "\n" + lines[1] + "\r\n"), 0) << read("err.txt");
    EXPECT_EQ(read("04S1600.dat"), marovel::EncodeCourseTable(lines));
    ASSERT_EQ(run("table decode " + file("04S1600.dat")), 0) << read("err.txt");
    // Decode prints each line with LF alone, whatever line ends were stored.
    EXPECT_EQ(read("out.txt"), lines[0] + "\n" + lines[1] + "\n");
}

// An existing file is replaced only with --force; a missing file cannot be decoded.
TEST_F(TableCli, RefusesToOverwriteAndReportsMissingFiles)
{
    ASSERT_EQ(run("table encode " + file("t.dat"), "1\n"), 0);
    // A second encode without --force exits with 1 and keeps the first content, as the decode
    // check after the message shows.
    EXPECT_EQ(run("table encode " + file("t.dat"), "2\n"), 1);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します。上書きしてもよろしいですか？"), std::string::npos);
    EXPECT_EQ(marovel::DecodeCourseTable(read("t.dat")), std::vector<std::string>{"1"});
    EXPECT_EQ(run("table encode --force " + file("t.dat"), "2\n"), 0);
    EXPECT_EQ(marovel::DecodeCourseTable(read("t.dat")), std::vector<std::string>{"2"});
    EXPECT_EQ(run("table decode " + file("missing.dat")), 1);
    EXPECT_FALSE(read("err.txt").empty());
    // `table` without a subcommand is a usage error, status 2.
    EXPECT_EQ(run("table"), 2);
}

}  // namespace
