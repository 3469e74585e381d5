// The pay-per-file purchase run stops before any request when it cannot go on safely.

#include "download/PayPerFileSession.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

TEST(PayPerFileSession, APurchaseWithoutCredentialsFetchesNothing)
{
    std::vector<CatalogueEntry> rows(1);
    rows[0].checked = true;
    const auto outcome =
        PayPerFilePurchase(rows, PayPerFileAccount{kProviderBiglobe, "taro", ""}, "taroは...", "/nonexistent",
                           "/nonexistent/kakin.log", PayPerFileSettings{}, PurchaseCallbacks{});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message, "なんらかの理由でユーザーIDまたはパスワードが取得できませんでした。");
    EXPECT_TRUE(outcome.fetched.empty());
    EXPECT_EQ(rows.size(), 1u);
}

// A name that is not a plain file name ends the run before any request or file is made.
TEST(PayPerFileSession, AHostileNameEndsTheRunBeforeAnyRequest)
{
    const auto folder = std::filesystem::temp_directory_path() / "marovel-plain-name-test";
    std::filesystem::remove_all(folder);
    std::vector<CatalogueEntry> rows(1);
    rows[0].name = "../escaped.lzh";
    rows[0].address = "http://127.0.0.1:9/";
    rows[0].checked = true;
    const auto outcome = PayPerFilePurchase(rows, PayPerFileAccount{kProviderBiglobe, "u", "p"}, "uは", folder / "zyp",
                                            folder / "kakin.log", PayPerFileSettings{}, PurchaseCallbacks{});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message, "../escaped.lzhは保存できないファイル名です。");
    EXPECT_FALSE(std::filesystem::exists(folder / "escaped.lzh"));
    EXPECT_FALSE(std::filesystem::exists(folder / "kakin.log"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace marovel
