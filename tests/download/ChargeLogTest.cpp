// The charge log: the exact record, appending in Shift-JIS with CR LF, and a read-only log.

#include "download/ChargeLog.h"
#include "common/TempFolder.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <fstream>

namespace marovel {
namespace {

// Builds a std::tm that holds only the calendar fields; tm_year counts from 1900 and tm_mon from
// zero, so at(2009, 6, 14, ...) stores 109 and 5. Every other field stays zero.
std::tm at(int y, int mo, int d, int h, int mi, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

TEST(ChargeLog, RecordHoldsTimeFilePriceAndUserWithTheProvider)
{
    // A record is the time as YYYY/MM/DD HH:MM:SS, then the file, the price and user@provider,
    // joined by four spaces. A provider that already starts with "@", as "@nifty" does, gets no
    // second one.
    EXPECT_EQ(ChargeLogRecord(at(2009, 6, 14, 9, 5, 3), "hb090614.lzh", "105円", "taro", "BIGLOBE"),
              "2009/06/14 09:05:03    hb090614.lzh    105円    taro@BIGLOBE");
    EXPECT_EQ(ChargeLogRecord(at(2010, 12, 1, 23, 59, 0), "j101201.lzh", "31円", "hana", "@nifty"),
              "2010/12/01 23:59:00    j101201.lzh    31円    hana@nifty");
    // ChargeLogUser keeps the text before "は" in the authentication message, and keeps the whole
    // text when there is no "は".
    EXPECT_EQ(ChargeLogUser("taroはBIGLOBEメンバーとして認証されています"), "taro");
    EXPECT_EQ(ChargeLogUser("no-particle"), "no-particle");
}

class ChargeLogFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own subfolder named after the test, cleared first, so a log left by
        // an earlier run cannot add to the expected bytes.
        dir_ = test::uniqueTempFolder("chargelog") / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Gives the owner full rights again, because one test makes the log read-only and
        // remove_all needs to delete it. Errors are ignored because the log may not exist.
        std::filesystem::permissions(log(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
        std::filesystem::remove(dir_.parent_path(), ignored);  // the run's folder, once empty
    }
    std::filesystem::path log() const { return dir_ / kChargeLogName; }
    std::filesystem::path dir_;
};

TEST_F(ChargeLogFileTest, AppendsShiftJisLinesAfterWhatIsThere)
{
    // The earlier line is written in binary so its CR LF stays as is, and the appended records
    // must follow it unchanged.
    std::ofstream(log(), std::ios::binary) << "earlier\r\n";
    ASSERT_TRUE(AppendChargeLog(log(), at(2009, 6, 14, 9, 5, 3), "hb090614.lzh", "105円", "taro", "BIGLOBE"));
    ASSERT_TRUE(AppendChargeLog(log(), at(2009, 6, 14, 9, 6, 0), "j090614.lzh", "52円", "taro", "BIGLOBE"));
    // Each expected record is the CP932 encoding of its UTF-8 text plus CR LF, so "円" is stored as
    // Shift-JIS bytes.
    EXPECT_EQ(readFile(log()).value_or(""),
              "earlier\r\n" + toCp932("2009/06/14 09:05:03    hb090614.lzh    105円    taro@BIGLOBE") + "\r\n" +
                  toCp932("2009/06/14 09:06:00    j090614.lzh    52円    taro@BIGLOBE") + "\r\n");
}

TEST_F(ChargeLogFileTest, CreatesAMissingLogAndLeavesAReadOnlyOneAlone)
{
    ASSERT_TRUE(AppendChargeLog(log(), at(2009, 6, 14, 9, 5, 3), "a.lzh", "105円", "u", "@nifty"));
    const auto before = readFile(log()).value_or("");
    EXPECT_NE(before.find("u@nifty\r\n"), std::string::npos);
    // Once the log is read-only, a further append still reports success, but the file must stay
    // byte for byte as it was.
    std::filesystem::permissions(log(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_TRUE(AppendChargeLog(log(), at(2009, 6, 14, 9, 6, 0), "b.lzh", "105円", "u", "@nifty"));
    EXPECT_EQ(readFile(log()).value_or(""), before);
}

TEST_F(ChargeLogFileTest, AFolderThatIsMissingIsReported)
{
    // The parent folder "missing" is never created, so the append fails with an Io error and does
    // not create folders.
    const auto result =
        AppendChargeLog(dir_ / "missing" / kChargeLogName, at(2009, 6, 14, 9, 5, 3), "a.lzh", "105円", "u", "BIGLOBE");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Io);
}

TEST_F(ChargeLogFileTest, OpensBeforeThePurchaseAndLeavesNoEmptyLogBehind)
{
    // Opened and closed without a purchase: no empty log stays where none was.
    {
        // The handle is destroyed at the end of this scope with nothing appended, and the check
        // below requires that no file is left at the log's path.
        ASSERT_TRUE(ChargeLogFile::open(log()));
    }
    EXPECT_FALSE(std::filesystem::exists(log()));
    {
        auto open = ChargeLogFile::open(log());
        ASSERT_TRUE(open);
        ASSERT_TRUE(open->append(at(2009, 6, 14, 9, 5, 3), "a.lzh", "105円", "u", "BIGLOBE"));
    }
    EXPECT_EQ(readFile(log()).value_or(""), toCp932("2009/06/14 09:05:03    a.lzh    105円    u@BIGLOBE") + "\r\n");

    // A log that cannot be opened fails with its name and the reason, before anything is bought.
    std::filesystem::remove(log());
    // A folder at the log's path makes open fail; the message gives the path in UTF-8, then the
    // reason in full-width parentheses.
    std::filesystem::create_directory(log());
    const auto refused = ChargeLogFile::open(log());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "ファイルを書き込めません: " + utf8Name(log()) + "（フォルダです）");
}

} // namespace
} // namespace marovel
