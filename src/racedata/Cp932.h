#pragma once

// The one place where Shift-JIS (code page 932) bytes become UTF-8 text and back.
// Records are kept as raw CP932 bytes; everything else in the program is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace marovel {

// Decodes CP932 bytes. Never produces invalid UTF-8: a byte sequence that is not CP932 becomes
// U+FFFD, and a lead byte with its trail byte missing at the end is dropped.
std::string toUtf8(std::string_view cp932);

// Encodes UTF-8 text as CP932. A character without a CP932 form becomes "？" (two bytes), so that
// the encoded size always equals cp932Width() of the text.
std::string toCp932(std::string_view utf8);

// The number of bytes the text takes in CP932: 1 for ASCII and half-width katakana, 2 for the rest.
std::size_t cp932Width(std::string_view utf8);

// The raw bytes of a fixed-width field at a 1-based byte position. A line shorter than the
// field's end gives the bytes that exist (possibly none); a bad position gives nothing.
std::string_view cutRaw(std::string_view line, int pos, int width);

// The field decoded to UTF-8. A field that ends inside a double-byte character loses the half.
std::string cutField(std::string_view line, int pos, int width);

// The longest start of the text that takes at most width CP932 bytes (a double-byte character
// that would be cut in half is left out).
std::string leftBytes(std::string_view utf8, std::size_t width);

// Removes half-width spaces, full-width spaces and control characters from both ends.
std::string trimText(std::string_view utf8);

}  // namespace marovel
