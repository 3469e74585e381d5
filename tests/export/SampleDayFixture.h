#pragma once

// The sample race day written into a fresh folder under the build tree and loaded, for the
// end-to-end export tests.

#include "common/TempFolder.h"
#include "bets/PlannedRace.h"
#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace marovel::test {

// The first race of the day whose plan has picks in the standard mode, -1 when none has.
inline int raceWithPicks(const RaceDayData& day, const std::filesystem::path& folder)
{
    for (int k = 0; k < day.raceCount; ++k) {
        const auto planned = ComputePlannedRace(day, k, folder, RaceModes{});
        if (planned && planned->bets.eligible)
            return k;
    }
    return -1;
}

class SampleDayTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = uniqueTempFolder("export-sample-day");
        std::filesystem::remove_all(folder_);
        ASSERT_TRUE(WriteSampleDay(MakeSampleDay(SampleOptions{}), folder_));
        std::filesystem::create_directories(folder_ / "out");
        day_ = new RaceDayData;
        ASSERT_TRUE(LoadDataSet(*day_, folder_));
    }

    static void TearDownTestSuite()
    {
        delete day_;
        day_ = nullptr;
        std::filesystem::remove_all(folder_);
    }

    static const RaceDayData& day() { return *day_; }
    static const std::filesystem::path& folder() { return folder_; }

    // A fresh output path in the folder of this suite.
    static std::filesystem::path output(const std::string& name) { return folder_ / "out" / name; }

    // A copy of the data folder beside it, for tests that change files.
    static std::filesystem::path copyOfDay(const std::string& name)
    {
        const auto copy = folder_.parent_path() / ("export-" + name);
        std::filesystem::remove_all(copy);
        std::filesystem::copy(folder_, copy, std::filesystem::copy_options::recursive);
        return copy;
    }

private:
    static inline std::filesystem::path folder_;
    static inline RaceDayData* day_ = nullptr;
};

}  // namespace marovel::test
