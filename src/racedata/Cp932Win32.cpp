#include "racedata/Cp932Codec.h"

#include <windows.h>

namespace marovel::cp932codec {
namespace {

constexpr UINT CodePage = 932;

}  // namespace

std::string decodeChar(std::string_view cp932)
{
    wchar_t wide[4];
    const int n = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, cp932.data(), int(cp932.size()), wide, 4);
    if (n <= 0)
        return {};
    char utf8[16];
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof utf8, nullptr, nullptr);
    return m > 0 ? std::string(utf8, size_t(m)) : std::string();
}

std::string encodeChar(char32_t c)
{
    if (c > 0xFFFF)
        return {};
    const wchar_t wide = wchar_t(c);
    char bytes[4];
    BOOL usedDefault = FALSE;
    // No best fit: Windows would otherwise write e for é and the like.
    const int n = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return {};
    return std::string(bytes, size_t(n));
}

}  // namespace marovel::cp932codec
