/*
 * Implements the number parsing, width padding and short text helpers of ZypHen. TryInt and
 * TryFloat do the strict parsing, and SafeInt, SafeIntOr1, SafeFloat, NumberText and RightAlign2
 * all go through TryInt or TryFloat, adding a fallback value. PadLeft, PadRight, ZeroPad and
 * DropLast measure text in CP932 bytes through the marovel conversion helpers, while their inputs
 * and results stay UTF-8.
 */
#include "racedata/ZypHen.h"

#include "racedata/Cp932.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

// The number, fill-to-width and width-conversion helpers of ZypHen. Conversions are strict in
// the way Delphi's StrToInt and StrToFloat are: a sign, digits, nothing else (no spaces).

namespace ZypHen {
namespace {

// An optional leading "+" is accepted; std::from_chars accepts only "-".
std::string_view dropPlus(std::string_view text)
{
    // Strips the plus only when a non-sign follows it, so "+7" becomes "7" while "+", "++5" and
    // "+-5" keep it and then fail to parse.
    return text.starts_with('+') && text.size() > 1 && text[1] != '-' && text[1] != '+' ? text.substr(1) : text;
}

// Only the character set is checked here; misplaced signs such as "1-2" are left to from_chars and
// the whole-text test.
bool isFloatChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// Text already at or beyond width is returned whole, never cut; otherwise ZeroPad("7", 2) gives
// "07" and PadRight("ab", 4) gives "ab  ".
std::string padded(std::string_view text, int width, char fill, bool front)
{
    const auto have = static_cast<long long>(marovel::cp932Width(text));
    if (have >= width)
        return std::string(text);
    const std::string fillText(static_cast<std::size_t>(width - have), fill);
    return front ? fillText + std::string(text) : std::string(text) + fillText;
}

}  // namespace

std::optional<int> TryInt(std::string_view text)
{
    text = dropPlus(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: " 7" and "7x" fail, and a value outside int range fails
    // through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> TryFloat(std::string_view text)
{
    text = dropPlus(text);
    // Letters would let "inf", "nan" and hex forms through std::from_chars.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isFloatChar))
        return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out-of-range input such as "1e999" fails here through ec or the finiteness test.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The fallback hides the difference between a valid zero and bad text: SafeInt("0") and
// SafeInt("ab") both give 0.
int SafeInt(std::string_view text) { return TryInt(text).value_or(0); }
int SafeIntOr1(std::string_view text) { return TryInt(text).value_or(1); }
double SafeFloat(std::string_view text) { return TryFloat(text).value_or(0.0); }

std::string NumberText(std::string_view text) { return std::to_string(SafeInt(text)); }

std::string RightAlign2(std::string_view text)
{
    const int value = SafeInt(text);
    // Only values below 10 get the space, so "-3" gives " -3" and "123" stays three characters.
    return (value < 10 ? " " : "") + std::to_string(value);
}

std::string CircledNumber(int n)
{
    if (n < 1 || n > 18)
        return {};
    // U+2460 + n - 1, always three UTF-8 bytes E2 91 xx in this range.
    const auto cp = static_cast<unsigned>(0x2460 + n - 1);
    // For n = 1 the code point 0x2460 encodes as E2 91 A0; n = 18 gives E2 91 B1.
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
}

std::string PadLeft(std::string_view text, int width) { return padded(text, width, ' ', true); }
std::string PadRight(std::string_view text, int width) { return padded(text, width, ' ', false); }
std::string ZeroPad(std::string_view text, int width) { return padded(text, width, '0', true); }

std::string DropLast(std::string_view text, int n)
{
    if (n <= 0)
        return std::string(text);
    // The byte count is taken in CP932 and the cut text converted back, so n counts CP932 bytes,
    // not UTF-8 bytes; n at or past the length gives empty.
    const std::string raw = marovel::toCp932(text);
    if (static_cast<std::size_t>(n) >= raw.size())
        return {};
    return marovel::toUtf8(std::string_view(raw).substr(0, raw.size() - static_cast<std::size_t>(n)));
}

std::string AddPathDelimiter(std::string_view folder)
{
    std::string path(folder);
    // Only a backslash counts as the delimiter, so an empty folder becomes "\".
    if (!path.ends_with('\\'))
        path += '\\';
    return path;
}

std::string AbbreviateRaceName(std::string_view raceName)
{
    static constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
        {"ジュベナイルＦ", "ＪＦ"}, {"チャンピオンＳ", "ＣＳ"}, {"チャレンジ", "Ｃ"}, {"レーシング", "Ｒ"},
        {"ステークス", "Ｓ"},       {"トロフィー", "Ｔ"},     {"カップ", "Ｃ"},
    };
    std::string name(raceName);
    for (const auto& [from, to] : kAbbreviations) {
        // The search resumes after the inserted text, so a replacement is never rescanned;
        // "ジャパンカップ" becomes "ジャパンＣ". Entries apply in table order.
        for (auto at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
            name.replace(at, from.size(), to);
    }
    return name;
}

}  // namespace ZypHen
