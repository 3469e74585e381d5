#pragma once

// A sample race day in a data folder for the whole-process tests of the race-day commands, and a
// fresh working folder per test. The desktop program's stored settings are empty unless a test
// writes them.

#include "common/TempFolder.h"
#include "CliRunner.h"
#include "DesktopSettings.h"
#include "../export/SampleDayFixture.h"

#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace marovel::test {

class SampleDayCli : public CliFolderTest {
protected:
    static void SetUpTestSuite()
    {
        dataDir_ = uniqueTempFolder("cli-sample-day");
        std::filesystem::remove_all(dataDir_);
        ASSERT_TRUE(WriteSampleDay(MakeSampleDay(SampleOptions{}), dataDir_));
        day_ = new RaceDayData;
        ASSERT_TRUE(LoadDataSet(*day_, dataDir_));
    }
    static void TearDownTestSuite()
    {
        delete day_;
        day_ = nullptr;
        removeFolder(dataDir_);
    }

    void SetUp() override
    {
        CliFolderTest::SetUp();
        std::filesystem::create_directories(dir_ / "config");
    }
    void TearDown() override
    {
        removeDesktopSettings("frmMain");
        CliFolderTest::TearDown();
    }

    int run(const std::string& args)
    {
        return CliFolderTest::run("--data-dir " + quoted(dataDir_) + " " + args,
                                  "XDG_CONFIG_HOME=" + quoted(dir_ / "config") + " LANG=C.UTF-8 ");
    }

    // The desktop program's stored settings (section frmMain).
    void storeSettings(const std::string& lines)
    {
        ASSERT_TRUE(storeDesktopSettings(dir_ / "config", "frmMain", lines));
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    static std::string quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

    static const RaceDayData& day() { return *day_; }
    static const std::filesystem::path& dataDir() { return dataDir_; }

private:
    static inline std::filesystem::path dataDir_;
    static inline RaceDayData* day_ = nullptr;
};

}  // namespace marovel::test
