#pragma once

// The platform half of the CP932 text module: asked once per character (decoding a whole row of
// double-byte characters at a time) and kept in tables by the portable half. iconv on Linux, the
// Win32 code page calls on Windows.

#include <string>
#include <string_view>
#include <vector>

namespace marovel::cp932codec {

// The UTF-8 form of one CP932 character of one or two bytes; empty when the bytes are none.
std::string decodeChar(std::string_view cp932);

// The trail bytes a double-byte character may have.
inline constexpr unsigned char FirstTrail = 0x40;
inline constexpr unsigned char LastTrail = 0xFC;

// decodeChar of every double-byte character with this lead byte, trail FirstTrail first: one
// platform call per row instead of one per character.
std::vector<std::string> decodeRow(unsigned char lead);

// The CP932 bytes of one character of the Basic Multilingual Plane; empty when CP932 has no form
// for it (no near look-alike is taken in its place).
std::string encodeChar(char32_t c);

}  // namespace marovel::cp932codec
