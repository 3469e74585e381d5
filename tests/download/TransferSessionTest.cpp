// The pay-per-file purchase run stops before any request when it cannot go on safely.

#include "download/PayPerFileSession.h"

#include <gtest/gtest.h>

#include <fstream>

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

// What another buyer saved since the list was made is not bought again, and a price that is not
// sane stops the run: in both cases before any request, and no charge log appears.
TEST(PayPerFileSession, ASecondPurchaseOrAnInsanePriceFetchesNothing)
{
    const auto folder = std::filesystem::temp_directory_path() / "marovel-second-purchase-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "zyp");
    std::ofstream(folder / "zyp" / "hz261213.lzh") << "bought by the other run";
    std::vector<CatalogueEntry> rows(2);
    rows[0].name = "hz261213.lzh";
    rows[0].price = "115";
    rows[1].name = "j261213.lzh";
    rows[1].price = "31";
    for (auto& row : rows) {
        row.address = "http://127.0.0.1:9/";
        row.checked = true;
    }
    const auto buy = [&] {
        return PayPerFilePurchase(rows, PayPerFileAccount{kProviderBiglobe, "u", "p"}, "uは", folder / "zyp",
                                  folder / "kakin.log", PayPerFileSettings{}, PurchaseCallbacks{});
    };
    auto outcome = buy();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message, "hz261213.lzhはすでに保存先にあるため、購入しませんでした。");

    rows[0].checked = false;
    rows[1].price = "-33";
    outcome = buy();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message,
              "j261213.lzhの価格「-33円」は0円から100000円までの整数ではないため、購入しませんでした。");
    EXPECT_TRUE(outcome.fetched.empty());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "zyp" / "j261213.lzh"));
    EXPECT_FALSE(std::filesystem::exists(folder / "kakin.log"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace marovel
