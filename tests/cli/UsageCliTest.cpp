#include "CliRunner.h"

#include <gtest/gtest.h>

namespace marovel::test {
namespace {

struct MistypedLine {
    const char* name;
    const char* args;
    const char* shown;  // what the message names instead of the value
};

class UsageCli : public CliFolderTest, public testing::WithParamInterface<MistypedLine> {};

// A word the parser did not expect may be a password typed after a wrong option: the message
// names the option but never repeats a value, whichever program parses the line.
TEST_P(UsageCli, UnexpectedArgumentsAreNeverEchoed)
{
    EXPECT_EQ(run(GetParam().args), 2);
    const std::string err = read("err.txt");
    EXPECT_EQ(err.find("s3cr3t"), std::string::npos) << err;
    EXPECT_NE(err.find("not expected"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().shown), std::string::npos) << err;
    EXPECT_NE(err.find("Run with --help for more information."), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UsageCli,
    testing::Values(
        MistypedLine{"PasswordOptionOfTheDownload",
                     "download pay-per-file --provider BIGLOBE --user member --password 's3cr3t パス' --list",
                     "expected: --password <value>\n"},
        MistypedLine{"PasswordWithEquals", "download pay-per-file --provider BIGLOBE --user m --password=s3cr3t --list",
                     "expected: --password=<value>\n"},
        MistypedLine{"BeforeTheCommand", "--password s3cr3t races", "expected: --password <value>\n"},
        MistypedLine{"ValueLikeAShortOption", "races --pw -s3cr3t", "expected: --pw <value>\n"},
        MistypedLine{"ExtraWord", "races s3cr3t", "expected: <value>\n"}),
    [](const testing::TestParamInfo<MistypedLine>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marovel::test
