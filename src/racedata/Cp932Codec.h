#pragma once

// The platform half of the CP932 text module: one character at a time, asked once per character
// and kept in tables by the portable half. iconv on Linux, the Win32 code page calls on Windows.

#include <string>
#include <string_view>

namespace marovel::cp932codec {

// The UTF-8 form of one CP932 character of one or two bytes; empty when the bytes are none.
std::string decodeChar(std::string_view cp932);

// The CP932 bytes of one character of the Basic Multilingual Plane; empty when CP932 has no form
// for it (no near look-alike is taken in its place).
std::string encodeChar(char32_t c);

}  // namespace marovel::cp932codec
