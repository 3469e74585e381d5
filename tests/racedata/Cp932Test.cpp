#include "racedata/Cp932.h"
#include "racedata/Cp932Codec.h"

#include <gtest/gtest.h>

using namespace marovel;

// Decoding and encoding agree, and widths match the encoded size.
TEST(Cp932, RoundTripsJapaneseAndCountsWidths)
{
    const std::string text = "ジャパンＣ ｶﾞﾝ ①";
    const std::string raw = toCp932(text);
    EXPECT_EQ(toUtf8(raw), text);
    EXPECT_EQ(cp932Width(text), raw.size());
    EXPECT_EQ(toCp932("\\~"), "\x5C\x7E");
}

// A field that ends inside a double-byte character loses the half character; a field past the
// end of a short line gives what exists.
TEST(Cp932, CutsFieldsSafely)
{
    const std::string line = "AB" + toCp932("馬名") + "C";  // A B [2][2] C
    EXPECT_EQ(cutField(line, 3, 4), "馬名");
    EXPECT_EQ(cutField(line, 3, 3), "馬");
    EXPECT_EQ(cutField(line, 7, 10), "C");
    EXPECT_EQ(cutField(line, 8, 2), "");
    EXPECT_EQ(cutField(line, 0, 2), "");
    EXPECT_EQ(cutRaw(line, 1, 2), "AB");
}

// Bytes that are not CP932 never produce invalid UTF-8, and unmappable text keeps its width.
TEST(Cp932, BadInputIsReplacedNotPassedThrough)
{
    const std::string decoded = toUtf8(std::string("\x81\x20X\xFF", 4));
    EXPECT_NE(decoded.find('X'), std::string::npos);
    EXPECT_EQ(toCp932("€"), "\x81\x48");
    EXPECT_EQ(cp932Width("€"), 2u);
    EXPECT_EQ(trimText("　 名前　 "), "名前");
}

// The double-byte rows, decoded a row at a time, give what the platform gives for each character
// alone, invalid trail bytes included.
TEST(Cp932, RowsDecodeAsSingleCharacters)
{
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        const std::vector<std::string> row = cp932codec::decodeRow(static_cast<unsigned char>(lead));
        ASSERT_EQ(row.size(), size_t{cp932codec::LastTrail - cp932codec::FirstTrail + 1});
        for (unsigned t = cp932codec::FirstTrail; t <= cp932codec::LastTrail; ++t) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(t)};
            ASSERT_EQ(row[t - cp932codec::FirstTrail], cp932codec::decodeChar({in, 2})) << std::hex << lead << ' ' << t;
        }
    }
    EXPECT_EQ(toUtf8("\x88\x9F\x81\x7F\x88\xA0"), "亜\xEF\xBF\xBD\x7F唖");
}
