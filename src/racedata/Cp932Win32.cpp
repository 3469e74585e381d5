/*
 * Implements the codec with Win32 calls: decoding goes from CP932 to UTF-16 to UTF-8, and encoding
 * turns one UTF-16 unit into CP932; decodeRow calls decodeChar once per trail byte, 0x40 through
 * 0xFC.
 */
#include "racedata/Cp932Codec.h"

#include <windows.h>

namespace marovel::cp932codec {
namespace {

constexpr UINT CodePage = 932;

}  // namespace

std::string decodeChar(std::string_view cp932)
{
    wchar_t wide[4];
    // MB_ERR_INVALID_CHARS makes bytes that are no CP932 character fail, so the result is empty
    // instead of a default character.
    const int n = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, cp932.data(), int(cp932.size()), wide, 4);
    if (n <= 0)
        return {};
    char utf8[16];
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof utf8, nullptr, nullptr);
    return m > 0 ? std::string(utf8, size_t(m)) : std::string();
}

std::vector<std::string> decodeRow(unsigned char lead)
{
    std::vector<std::string> row;
    for (unsigned t = FirstTrail; t <= LastTrail; ++t) {
        const char in[2] = {static_cast<char>(lead), static_cast<char>(t)};
        row.push_back(decodeChar({in, 2}));
    }
    return row;
}

std::string encodeChar(char32_t c)
{
    // One wchar_t holds no surrogate pair, so characters beyond the Basic Multilingual Plane get
    // no form.
    if (c > 0xFFFF)
        return {};
    const wchar_t wide = wchar_t(c);
    char bytes[4];
    BOOL usedDefault = FALSE;
    // No best fit: Windows would otherwise write e for é and the like.
    const int n = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, nullptr, &usedDefault);
    // usedDefault marks a substituted default character, which counts as no CP932 form.
    if (n <= 0 || usedDefault)
        return {};
    return std::string(bytes, size_t(n));
}

}  // namespace marovel::cp932codec
