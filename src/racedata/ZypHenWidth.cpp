#include "racedata/ZypHen.h"

#include <algorithm>
#include <string>
#include <string_view>

// Half-width / full-width conversion of UTF-8 text, limited to the characters that Shift-JIS has
// in both widths: ASCII digits and letters, half-width katakana and a fixed list of symbols.

namespace ZypHen {
namespace {

constexpr char32_t kHalfKanaFirst = 0xFF66;  // ｦ
constexpr char32_t kHalfVoicedMark = 0xFF9E;  // ﾞ
constexpr char32_t kHalfSemiVoicedMark = 0xFF9F;  // ﾟ
constexpr char32_t kHalfProlonged = 0xFF70;  // ｰ: a symbol, not a kana
constexpr char32_t kFullWidthOffset = 0xFEE0;  // 'A' + offset = 'Ａ'
constexpr char32_t kKatakanaVu = U'ヴ';

// The full-width form of every half-width katakana from ｦ to ﾟ, in code order.
constexpr std::u32string_view kFullKana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(kFullKana.size() == kHalfSemiVoicedMark - kHalfKanaFirst + 1);

// Full-width kana without a half-width form of their own, written with the nearest one.
constexpr std::pair<char32_t, char32_t> kNearestHalfKana[] = {
    {U'ヮ', U'ﾜ'}, {U'ヰ', U'ｲ'}, {U'ヱ', U'ｴ'}, {U'ヵ', U'ｶ'}, {U'ヶ', U'ｹ'},
};

// The symbol pairs, in the order the conversion table lists them.
constexpr std::pair<char32_t, char32_t> kSymbols[] = {
    {U' ', U'　'}, {U'!', U'！'}, {U'"', U'”'}, {U'#', U'＃'}, {U'$', U'＄'}, {U'%', U'％'},
    {U'&', U'＆'}, {U'\'', U'’'}, {U'(', U'（'}, {U')', U'）'}, {U'=', U'＝'}, {U'`', U'‘'},
    {U'|', U'｜'}, {U'-', U'－'}, {U'^', U'＾'}, {U'\\', U'￥'}, {U'~', U'￣'}, {U'{', U'｛'},
    {U'@', U'＠'}, {U'[', U'「'}, {U'+', U'＋'}, {U'*', U'＊'}, {U'}', U'｝'}, {U';', U'；'},
    {U':', U'：'}, {U']', U'」'}, {U'<', U'＜'}, {U'>', U'＞'}, {U'?', U'？'}, {U'_', U'＿'},
    {U'､', U'、'}, {U'｡', U'。'}, {U'･', U'・'}, {U',', U'，'}, {U'.', U'．'}, {U'/', U'／'},
    {U'ｰ', U'ー'},
};
static_assert(std::size(kSymbols) == 37);

bool isAsciiAlnum(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

bool isFullAlnum(char32_t c) { return c > kFullWidthOffset && isAsciiAlnum(c - kFullWidthOffset); }

bool isHalfKana(char32_t c) { return c >= kHalfKanaFirst && c <= kHalfSemiVoicedMark && c != kHalfProlonged; }

bool takesVoicedMark(char32_t half) { return half == U'ｳ' || (half >= U'ｶ' && half <= U'ﾄ') || (half >= U'ﾊ' && half <= U'ﾎ'); }

bool takesSemiVoicedMark(char32_t half) { return half >= U'ﾊ' && half <= U'ﾎ'; }

// The kana a half-width kana becomes with the mark that follows it, or 0 when they do not merge.
char32_t mergedKana(char32_t half, char32_t mark)
{
    const char32_t full = kFullKana[half - kHalfKanaFirst];
    if (mark == kHalfVoicedMark && takesVoicedMark(half))
        return half == U'ｳ' ? kKatakanaVu : full + 1;
    if (mark == kHalfSemiVoicedMark && takesSemiVoicedMark(half))
        return full + 2;
    return 0;
}

// Reads one UTF-8 character; a malformed byte is returned as itself and takes one byte.
char32_t readChar(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t len = b0 < 0xC0 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (len == 1 || i + len > s.size()) {
        ++i;
        return b0;
    }
    char32_t c = b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return c;
}

void appendChar(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <class Pairs, class Key, class Value>
char32_t mapped(const Pairs& pairs, char32_t c, Key key, Value value)
{
    const auto it = std::find_if(std::begin(pairs), std::end(pairs), [&](const auto& p) { return p.*key == c; });
    return it == std::end(pairs) ? 0 : (*it).*value;
}

// The half-width form of a full-width katakana (one or two characters), or empty.
std::u32string halfKanaOf(char32_t kata)
{
    const auto halfAt = [](std::size_t index) { return static_cast<char32_t>(kHalfKanaFirst + index); };
    if (const auto at = kFullKana.find(kata); at != std::u32string_view::npos)
        return {halfAt(at)};
    if (kata == kKatakanaVu)
        return {U'ｳ', kHalfVoicedMark};
    if (const auto at = kFullKana.find(kata - 1); at != std::u32string_view::npos && takesVoicedMark(halfAt(at)))
        return {halfAt(at), kHalfVoicedMark};
    if (const auto at = kFullKana.find(kata - 2); at != std::u32string_view::npos && takesSemiVoicedMark(halfAt(at)))
        return {halfAt(at), kHalfSemiVoicedMark};
    if (const char32_t near = mapped(kNearestHalfKana, kata, &std::pair<char32_t, char32_t>::first,
                                     &std::pair<char32_t, char32_t>::second))
        return {near};
    return {};
}

constexpr char32_t kHiraganaFirst = U'ぁ';
constexpr char32_t kHiraganaLast = U'ゖ';
constexpr char32_t kHiraganaToKatakana = U'ァ' - U'ぁ';

}  // namespace

std::string ToFullWidth(std::string_view text)
{
    using Pair = std::pair<char32_t, char32_t>;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = readChar(text, i);
        if (isAsciiAlnum(c)) {
            appendChar(out, c + kFullWidthOffset);
        } else if (isHalfKana(c)) {
            std::size_t next = i;
            const char32_t merged = i < text.size() ? mergedKana(c, readChar(text, next)) : 0;
            appendChar(out, merged ? merged : kFullKana[c - kHalfKanaFirst]);
            if (merged)
                i = next;
        } else if (const char32_t full = mapped(kSymbols, c, &Pair::first, &Pair::second)) {
            appendChar(out, full);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

std::string ToHalfWidth(std::string_view text)
{
    using Pair = std::pair<char32_t, char32_t>;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        char32_t c = readChar(text, i);
        if (c >= kHiraganaFirst && c <= kHiraganaLast)
            c += kHiraganaToKatakana;
        std::u32string half;
        if (isFullAlnum(c))
            half = {c - kFullWidthOffset};
        else if (const char32_t symbol = mapped(kSymbols, c, &Pair::second, &Pair::first))
            half = {symbol};
        else if ((c >= U'ァ' && c <= U'ヶ') || c == U'゛' || c == U'゜')
            half = halfKanaOf(c);
        if (half.empty())
            out.append(text.substr(start, i - start));
        for (const char32_t h : half)
            appendChar(out, h);
    }
    return out;
}

}  // namespace ZypHen
