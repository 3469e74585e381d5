/*
 * Builds download catalogues from INI settings held in memory and checks names, addresses, kinds,
 * save folders, prices and new marks. The flat-rate catalogue takes a course, a newest-only
 * switch, a date limit and the current month, and the pay-per-file catalogue takes a provider and
 * a member flag. taxIncludedPrice is checked on its own table. payPerFileOffer is run against a
 * temporary folder that stands for the files already on disk.
 */
#include "download/Catalogue.h"
#include "index/IniFile.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace marovel {
namespace {

// Covers the cases the tests rely on: a NEW_B section but no NEW_A, TYPE values in mixed case, a
// bare FILE value without a folder part, an indented key, a lowercase key and a file name with no
// recognised kind.
const char* const flatRateConfig =
    "[INFO]\r\nVERSION=3\r\n"
    "[SITE_DATA]\r\nURL=127.0.0.1:8080/zyp\r\nTYPE=/uq3\r\nCOURSE_A=m2\r\nCOURSE_B=m3\r\nCOURSE_C=m4\r\n"
    "[NEW_B]\r\nTYPE=ab\r\n"
    "FILE=090614/uq3_hb090614.lzh\r\nFILE=090614/uq3_hz090614.lzh\r\nFILE=090614/uq3_jb090614.lzh\r\n"
    "FILE=090614/uq3_kd090614.lzh\r\nFILE=uq3_hb090615.lzh\r\n"
    "[SYUTUBA+KYOUSOUBA]\r\nTYPE=AC\r\n"
    "FILE=090815/uq3_hb090815.lzh\r\nFILE=090726/uq3_hb090726.lzh\r\nFILE=uq3_hb090905.lzh\r\n"
    "FILE=uq3_gsyu0907.lzh\r\n FILE=indented.lzh\r\nfile=lower.lzh\r\nFILE=readme.txt\r\n"
    "[SYUTUBA+KYOUSOUBA2]\r\nTYPE=b\r\nFILE=090801/uq3_hb090801.lzh\r\n"
    "[YODDS]\r\nTYPE=abc\r\nFILE=090815/uq3_jb090815.lzh\r\nFILE=090815/uq3_hb090815.lzh\r\n";

// Keeps only the names, in catalogue order, so a whole list compares in one expectation.
std::vector<std::string> names(const std::vector<CatalogueEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.name);
    return out;
}

// The year and month fix the current month at August 2009 for the date limit, and the last field
// is left empty.
FlatRateOptions options(int course, bool saisinOnly, int dateSeigen = 0)
{
    return {course, saisinOnly, dateSeigen, "/home/u/My ZypData/", {2009, 8}, {}};
}

// Newest only, course B, a NEW_B of TYPE ab: race cards and forecast odds of the section, all new.
TEST(FlatRateCatalogue, NewestFilesOfTheCourseWithNewMarks)
{
    const IniFile ini = IniFile::fromBytes(flatRateConfig);
    int served = 0;
    FlatRateOptions o = options(1, true);
    o.serveEvents = [&] { ++served; };
    // Course 1 uses COURSE_B, so each address is the site URL, TYPE, m3 and the FILE value joined
    // by slashes.
    const FlatRateCatalogue cat = buildFlatRateCatalogue(ini, o);
    // Only three of the section's five files are listed, and only the third entry starts
    // unchecked.
    EXPECT_EQ(names(cat.entries), (std::vector<std::string>{"uq3_hb090614.lzh", "uq3_hz090614.lzh", "uq3_jb090614.lzh"}));
    EXPECT_EQ(cat.entries[0].address, "http://127.0.0.1:8080/zyp/uq3/m3/090614/uq3_hb090614.lzh");
    EXPECT_EQ(cat.entries[0].saveFolder, "/home/u/My ZypData/");
    EXPECT_EQ(cat.entries[1].kind, "出馬表+競走馬(日曜重賞付)");
    EXPECT_FALSE(cat.entries[2].checked);
    for (const auto& e : cat.entries)
        EXPECT_TRUE(cat.hasNewMark(e.name));
    // The marks take every file of the section, filtered or not.
    EXPECT_TRUE(cat.hasNewMark("uq3_kd090614.lzh"));
    EXPECT_TRUE(cat.hasNewMark("uq3_hb090615.lzh"));
    // The callback runs during the build, at least six times for this configuration.
    EXPECT_GE(served, 6);

    // Course 0 with newest only finds no NEW_A section, so entries and marks are both empty rather
    // than an error.
    EXPECT_TRUE(buildFlatRateCatalogue(ini, options(0, true)).entries.empty());  // no NEW_A
    EXPECT_TRUE(buildFlatRateCatalogue(ini, options(0, true)).newMarks.empty());
}

// All files, course A: TYPE AC applies after lower-casing; TYPE b does not.
TEST(FlatRateCatalogue, AllFilesOfTheSectionsThatApply)
{
    // Without newest only, each section whose TYPE holds the course letter counts:
    // SYUTUBA+KYOUSOUBA and YODDS for course A, not SYUTUBA+KYOUSOUBA2.
    const FlatRateCatalogue cat = buildFlatRateCatalogue(IniFile::fromBytes(flatRateConfig), options(0, false));
    // The indented and lowercase FILE keys are not read, while readme.txt is listed though its
    // kind is unknown; the same name may appear twice from two sections.
    EXPECT_EQ(names(cat.entries),
              (std::vector<std::string>{"uq3_hb090815.lzh", "uq3_hb090726.lzh", "uq3_hb090905.lzh", "uq3_gsyu0907.lzh",
                                        "readme.txt", "uq3_jb090815.lzh", "uq3_hb090815.lzh"}));
    // A bare value has no folder part.
    EXPECT_EQ(cat.entries[2].address, "http://127.0.0.1:8080/zyp/uq3/m2/uq3_hb090905.lzh");
    EXPECT_EQ(cat.entries[4].saveFolder, "");  // not recognised
    EXPECT_EQ(cat.entries[4].kind, "");
    EXPECT_EQ(cat.entries[6].address, "http://127.0.0.1:8080/zyp/uq3/m2/090815/uq3_hb090815.lzh");
    EXPECT_TRUE(cat.newMarks.empty());
    // Course 2 (C) also matches AC and abc, so it lists the same seven files.
    EXPECT_EQ(buildFlatRateCatalogue(IniFile::fromBytes(flatRateConfig), options(2, false)).entries.size(), 7u);
}

struct DateLimitCase {
    const char* name;
    int limit;
    std::vector<std::string> kept;
};

class FlatRateDateLimit : public testing::TestWithParam<DateLimitCase> {};

// In August 2009: July is class 2, August and September class 1; undated files always stay.
TEST_P(FlatRateDateLimit, DropsTheClassTheLimitNames)
{
    const auto& c = GetParam();
    // The limit goes in as the third option; the current month stays August 2009.
    const auto cat = buildFlatRateCatalogue(IniFile::fromBytes(flatRateConfig), options(0, false, c.limit));
    EXPECT_EQ(names(cat.entries), c.kept);
}

// Limit 1 drops the July file; limit 2 drops the August and September files, both sections'
// included. readme.txt and the gsyu file stay under both limits.
INSTANTIATE_TEST_SUITE_P(
    Table, FlatRateDateLimit,
    testing::Values(DateLimitCase{"None", 0, {"uq3_hb090815.lzh", "uq3_hb090726.lzh", "uq3_hb090905.lzh", "uq3_gsyu0907.lzh", "readme.txt", "uq3_jb090815.lzh", "uq3_hb090815.lzh"}},
                    DateLimitCase{"DropsPreviousMonth", 1, {"uq3_hb090815.lzh", "uq3_hb090905.lzh", "uq3_gsyu0907.lzh", "readme.txt", "uq3_jb090815.lzh", "uq3_hb090815.lzh"}},
                    DateLimitCase{"DropsThisAndNextMonth", 2, {"uq3_hb090726.lzh", "uq3_gsyu0907.lzh", "readme.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

const char* const payPerFileConfig =
    "[SITE_AUTH]\nURLB=127.0.0.1:8443/auth/biglobe.html\nURLN=127.0.0.1:8443/auth/nifty.html\n"
    "[SITE_DATA_GUEST]\nURLB=127.0.0.1:8443/bg\nURLN=127.0.0.1:8443/ng\n"
    "[SITE_DATA_MEMBER]\nURLB=127.0.0.1:8443/bm\nURLN=127.0.0.1:8443/nm\n"
    "[OZZ]\nPATHB=/odds/,/odds-m/\nPATHN=/nodds/,/nodds-m/\nPRICE=30,,110\nFILE=j090614.lzh\n"
    "[SYUTSUBA+KYOUSOUBA_ALL]\nPATHB= /hb/ , /hb-m/ \nPATHN=/nhb/,/nhb-m/\nPRICE=100,80\nFILE=hb090614.lzh\nFILE=hb090613.lzh\n"
    "[SUNDBL_SYUTSUBA+KYOUSOUBA]\nPATHB=/hz/,/hz-m/\nPATHN=/nhz/,/nhz-m/\nPRICE=150,150\nFILE=hz090614.lzh\n";

// One pay-per-file entry reduced to the strings the test compares, with defaulted equality.
struct PayPerFileRow {
    std::string name, kind, address, price;
    bool operator==(const PayPerFileRow&) const = default;
};

std::vector<PayPerFileRow> rows(const PayPerFileCatalogue& cat)
{
    std::vector<PayPerFileRow> out;
    for (const auto& e : cat.entries)
        out.push_back({e.name, e.kind, e.address, e.price});
    return out;
}

// Sections in their fixed order whatever the file's order; field m of PATH and PRICE, trimmed.
TEST(PayPerFileCatalogue, GuestAndMemberOfBothProviders)
{
    const IniFile ini = IniFile::fromBytes(payPerFileConfig);
    EXPECT_EQ(rows(buildPayPerFileCatalogue(ini, "BIGLOBE", false).value()),
              (std::vector<PayPerFileRow>{{"hb090614.lzh", "出馬表+競走馬", "https://127.0.0.1:8443/bg/hb/", "105"},
                                          {"hb090613.lzh", "出馬表+競走馬", "https://127.0.0.1:8443/bg/hb/", "105"},
                                          {"hz090614.lzh", "出馬表+競走馬(日曜重賞付)", "https://127.0.0.1:8443/bg/hz/", "158"},
                                          {"j090614.lzh", "予想オッズ", "https://127.0.0.1:8443/bg/odds/", "31"}}));
    // ",," collapses, so the member's odds price is 110.
    EXPECT_EQ(rows(buildPayPerFileCatalogue(ini, "@nifty", true).value()),
              (std::vector<PayPerFileRow>{{"hb090614.lzh", "出馬表+競走馬", "https://127.0.0.1:8443/nm/nhb-m/", "84"},
                                          {"hb090613.lzh", "出馬表+競走馬", "https://127.0.0.1:8443/nm/nhb-m/", "84"},
                                          {"hz090614.lzh", "出馬表+競走馬(日曜重賞付)", "https://127.0.0.1:8443/nm/nhz-m/", "158"},
                                          {"j090614.lzh", "予想オッズ", "https://127.0.0.1:8443/nm/nodds-m/", "115"}}));
    EXPECT_EQ(membershipCheckAddress(ini, "BIGLOBE"), "https://127.0.0.1:8443/auth/biglobe.html");
    EXPECT_EQ(membershipCheckAddress(ini, "@nifty"), "https://127.0.0.1:8443/auth/nifty.html");
}

TEST(PayPerFileCatalogue, MissingSectionsAndABadPrice)
{
    // No known section at all is an empty catalogue, not an error; only a price that is not an
    // integer makes the result an error.
    EXPECT_TRUE(buildPayPerFileCatalogue(IniFile::fromBytes("[INFO]\n"), "BIGLOBE", false).value().entries.empty());
    const auto bad = buildPayPerFileCatalogue(IniFile::fromBytes("[OZZ]\nPRICE=abc,80\nFILE=j1.lzh\n"), "BIGLOBE", false);
    ASSERT_FALSE(bad.has_value());
    // The error message quotes the bad field as it stands in the file.
    EXPECT_EQ(bad.error().message, "'abc' は有効な整数値ではありません。");
}

struct PriceCase {
    std::int64_t before;
    std::int64_t after;
};

class TaxIncludedPrice : public testing::TestWithParam<PriceCase> {};

// The expected value is the price times 1.05, rounded: 50 gives 52.5 and so 52, 70 gives 73.5 and
// so 74, and negative prices keep their sign.
TEST_P(TaxIncludedPrice, ExtendedProductRoundedTiesToEven)
{
    EXPECT_EQ(taxIncludedPrice(GetParam().before), GetParam().after);
}

// Halves that fall just below (30, 110), exact halves to even (50, 70), exact products.
INSTANTIATE_TEST_SUITE_P(Table, TaxIncludedPrice,
                         testing::Values(PriceCase{30, 31}, PriceCase{50, 52}, PriceCase{70, 74}, PriceCase{80, 84},
                                         PriceCase{100, 105}, PriceCase{110, 115}, PriceCase{150, 158}, PriceCase{10, 10},
                                         PriceCase{0, 0}, PriceCase{1, 1}, PriceCase{1000000, 1050000},
                                         PriceCase{123456789, 129629628}, PriceCase{1099511627777, 1154487209166},
                                         PriceCase{-100, -105}));

class PayPerFileOffer : public testing::Test {
protected:
    // The nested folders let the test place a file below the top level of the save folder.
    void SetUp() override { std::filesystem::create_directories(folder / "sub" / "deeper"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void touch(const std::filesystem::path& p) { std::ofstream(folder / p) << "x"; }
    // The folder name is unique to the process, since suites may run at once in separate
    // processes.
    const std::filesystem::path folder = test::uniqueTempFolder("offer");
};

TEST_F(PayPerFileOffer, SkipsFilesOnDiskAtAnyDepthAndPlainEditionsOfSundayDays)
{
    touch("sub/deeper/hz090614.lzh");
    touch("hb090613.lzh");
    touch("hb090607.lzh");
    std::filesystem::create_directories(folder / "j090614.lzh");  // a folder is no file
    PayPerFileCatalogue cat;
    for (const char* n : {"hb090614.lzh", "hb090613.lzh", "hz090607.lzh", "j090614.lzh", "j090614.lzh", "hb090620.lzh"})
        cat.entries.push_back({n, "", "", "", "105"});
    std::vector<std::string> offered{"hb090620.lzh"};
    // hz090607 stays on offer although its plain edition is on disk.
    EXPECT_EQ(names(payPerFileOffer(cat, folder, offered)), (std::vector<std::string>{"hz090607.lzh", "j090614.lzh"}));
    // Each name offered is appended to the list passed in, after what it held before.
    EXPECT_EQ(offered, (std::vector<std::string>{"hb090620.lzh", "hz090607.lzh", "j090614.lzh"}));
    // A missing save folder holds nothing.
    std::vector<std::string> none;
    // With no save folder nothing is on disk, so only the duplicate j090614 drops out of the six
    // entries, which leaves five.
    EXPECT_EQ(payPerFileOffer(cat, folder / "missing", none).size(), 5u);
}

}  // namespace
}  // namespace marovel
