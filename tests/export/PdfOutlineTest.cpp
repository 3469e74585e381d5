// Bookmarks appended to a finished PDF: read back by qpdf (an independent PDF library) as the
// outline we meant, with the original bytes untouched in front; a PDF we cannot follow fails
// without producing a half-updated file.

#include "export/PdfOutline.h"
#include "common/TempFolder.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <nlohmann/json.hpp>  // reads qpdf's report; qpdf is only run where it is installed, on Linux
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace marovel;

namespace {

// A small PDF written the way a plain PDF writer does: classic xref table, one object per page.
// With `nested`, pages 2 and up hang under an intermediate page-tree node.
std::string miniPdf(int pages, bool nested = false)
{
    std::vector<std::string> objects; // object n is objects[n - 1]
    const int pagesRoot = 2;
    const int middle = 3;
    const int firstPage = 4;
    const int info = firstPage + pages;
    std::string rootKids, middleKids;
    for (int p = 0; p < pages; ++p) {
        const std::string ref = std::to_string(firstPage + p) + " 0 R ";
        (nested && p > 0 ? middleKids : rootKids) += ref;
    }
    if (nested)
        rootKids += std::to_string(middle) + " 0 R";
    // A string holding ">>" and an escaped parenthesis must not end the dictionary.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R /Lang (ja\\)>>) >>");
    objects.push_back("<< /Type /Pages /Kids [" + rootKids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back(nested ? "<< /Type /Pages /Parent 2 0 R /Kids [" + middleKids + "] /Count " +
                                   std::to_string(pages - 1) + " >>"
                             : "<< /Unused true >>");
    for (int p = 0; p < pages; ++p) {
        const int parent = nested && p > 0 ? middle : pagesRoot;
        objects.push_back("<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 200 200] >>");
    }
    objects.push_back("<< /Creator (test) >>");
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info " + std::to_string(info) +
           " 0 R /ID [<0A0B> <0A0B>] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

#ifndef _WIN32
class PdfOutlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("qpdf --version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "qpdf (the PDF oracle) is not installed";
        folder_ = test::uniqueTempFolder("pdf-outline");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path write(const std::string& bytes)
    {
        const auto file = folder_ / "book.pdf";
        EXPECT_TRUE(writeFileAtomic(file, bytes));
        return file;
    }

    // qpdf's whole check of the file: the xref chain, every object, the page tree.
    bool qpdfAccepts(const std::filesystem::path& file)
    {
        return std::system(
                   ("qpdf --check \"" + file.string() + "\" > \"" + (folder_ / "check.txt").string() + "\" 2>&1")
                       .c_str()) == 0;
    }

    // (title, 1-based page) of every top-level bookmark, as qpdf reads them.
    std::vector<std::pair<std::string, int>> qpdfOutline(const std::filesystem::path& file)
    {
        const auto out = folder_ / "outline.json";
        EXPECT_EQ(std::system(
                      ("qpdf --json --json-key=outlines \"" + file.string() + "\" > \"" + out.string() + "\"").c_str()),
                  0);
        std::ifstream in(out);
        const auto json = nlohmann::json::parse(in);
        std::vector<std::pair<std::string, int>> items;
        for (const auto& item : json.at("outlines")) {
            EXPECT_TRUE(item.at("kids").empty());
            items.emplace_back(item.at("title").get<std::string>(), item.at("destpageposfrom1").get<int>());
        }
        return items;
    }

    std::filesystem::path folder_;
};

// The titles (Japanese included) and target pages qpdf finds are the ones given, in order, and the
// original document is kept byte for byte in front of the update.
TEST_F(PdfOutlineTest, QpdfReadsTheBookmarksGiven)
{
    const std::string original = miniPdf(5);
    const auto updated = AppendPdfOutline(original, {{"中山 1R 10:05 未勝利", 0}, {"中山 2R", 2}, {"Last ①", 4}});
    ASSERT_TRUE(updated) << updated.error().message;
    EXPECT_EQ(updated->substr(0, original.size()), original);
    const auto file = write(*updated);
    EXPECT_TRUE(qpdfAccepts(file));
    const std::vector<std::pair<std::string, int>> expected{{"中山 1R 10:05 未勝利", 1}, {"中山 2R", 3}, {"Last ①", 5}};
    EXPECT_EQ(qpdfOutline(file), expected);
}

// Pages under an intermediate page-tree node count in document order, not in object order.
TEST_F(PdfOutlineTest, NestedPageTreeInDocumentOrder)
{
    const auto updated = AppendPdfOutline(miniPdf(4, true), {{"first", 0}, {"second", 1}, {"fourth", 3}});
    ASSERT_TRUE(updated) << updated.error().message;
    const auto file = write(*updated);
    EXPECT_TRUE(qpdfAccepts(file));
    const std::vector<std::pair<std::string, int>> expected{{"first", 1}, {"second", 2}, {"fourth", 4}};
    EXPECT_EQ(qpdfOutline(file), expected);
}

// A file that already carries an update is followed through its xref chain; the newer outline wins.
TEST_F(PdfOutlineTest, SecondUpdateOnTopOfTheFirst)
{
    const auto once = AppendPdfOutline(miniPdf(3), {{"old", 0}});
    ASSERT_TRUE(once);
    const auto twice = AppendPdfOutline(*once, {{"new A", 1}, {"new B", 2}});
    ASSERT_TRUE(twice) << twice.error().message;
    const auto file = write(*twice);
    EXPECT_TRUE(qpdfAccepts(file));
    const std::vector<std::pair<std::string, int>> expected{{"new A", 2}, {"new B", 3}};
    EXPECT_EQ(qpdfOutline(file), expected);
}

#endif

struct BadCase {
    const char* name;
    std::string pdf;
    std::vector<OutlineEntry> entries;
};

class PdfOutlineFailure : public testing::TestWithParam<BadCase> {};

// Nothing comes back but the message: the caller keeps its file as it was.
TEST_P(PdfOutlineFailure, FailsWithTheMessage)
{
    const auto updated = AppendPdfOutline(GetParam().pdf, GetParam().entries);
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error().message, PdfOutlineError);
}

std::string withoutStartxref()
{
    std::string pdf = miniPdf(2);
    pdf.replace(pdf.rfind("startxref"), 9, "startxraf");
    return pdf;
}

std::string xrefStreamPdf()
{
    // The trailer sits in a cross-reference stream, which this writer never produces.
    std::string pdf = miniPdf(2);
    const size_t at = pdf.find("xref\n0 ");
    pdf.replace(at, 4, "9 0 obj");
    return pdf;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfOutlineFailure,
    testing::Values(BadCase{"PageBeyondTheEnd", miniPdf(2), {{"a", 2}}},
                    BadCase{"NegativePage", miniPdf(2), {{"a", -1}}},
                    BadCase{"NoStartxref", withoutStartxref(), {{"a", 0}}},
                    BadCase{"XrefStream", xrefStreamPdf(), {{"a", 0}}},
                    BadCase{"Truncated", miniPdf(2).substr(0, 200) + "\nstartxref\n180\n%%EOF\n", {{"a", 0}}},
                    BadCase{"NotAPdf", "hello", {{"a", 0}}}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    std::string utf8;
    std::string pdf;
};

class PdfTextStringCase : public testing::TestWithParam<TextCase> {};

TEST_P(PdfTextStringCase, Utf16BigEndianWithMark)
{
    EXPECT_EQ(PdfTextString(GetParam().utf8), GetParam().pdf);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfTextStringCase,
    testing::Values(TextCase{"Empty", "", "<FEFF>"}, TextCase{"Ascii", "1R", "<FEFF00310052>"},
                    TextCase{"Kanji", "中山", "<FEFF4E2D5C71>"}, TextCase{"HalfWidthKana", "ﾌｫｰ", "<FEFFFF8CFF6BFF70>"},
                    TextCase{"BeyondTheBasicPlane", "\xF0\x9F\x90\x8E", "<FEFFD83DDC0E>"}, // U+1F40E
                    TextCase{"StrayByte",
                             "a\xFF"
                             "b",
                             "<FEFF0061FFFD0062>"},
                    TextCase{"CutSequence", "a\xE4\xB8", "<FEFF0061FFFDFFFD>"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

} // namespace
