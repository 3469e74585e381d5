#include "download/FlatRateRun.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

// A ticked entry without a save folder is reported by its kind, stays ticked, counts as handled
// and is never fetched; unticked entries are not touched.
TEST(FlatRateDownload, MissingSaveFolderIsReportedAndKeepsTheTick)
{
    std::vector<CatalogueEntry> entries(2);
    entries[0].name = "uq3_hb0101.lzh";
    entries[0].kind = "出走表+競走馬";
    entries[0].checked = true;
    entries[1].name = "uq3_jb0101.lzh";
    std::vector<std::string> messages;
    int advanced = 0;
    bool fetched = false;
    FlatRateRunCallbacks cb;
    cb.folderMissing = [&](const std::string& m) { messages.push_back(m); };
    cb.advanced = [&] { ++advanced; };
    cb.starting = [&](std::size_t) { fetched = true; };
    const auto done = FlatRateDownload(entries, FlatRateClient{}, true, cb);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"出走表+競走馬データの保存先フォルダがありません。"});
    EXPECT_EQ(advanced, 1);
    EXPECT_FALSE(fetched);
    EXPECT_TRUE(entries[0].checked);
}

}  // namespace
}  // namespace marovel
