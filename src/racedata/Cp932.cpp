#include "racedata/Cp932.h"

#include "racedata/Cp932Codec.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

namespace marovel {
namespace {

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

struct DecodedChar {
    char bytes[3];
    unsigned char length;  // 0: not a CP932 character
};

void keep(const std::string& bytes, char* target, unsigned char& length, std::size_t room)
{
    if (bytes.empty() || bytes.size() > room)
        return;
    std::copy(bytes.begin(), bytes.end(), target);
    length = static_cast<unsigned char>(bytes.size());
}

// Every CP932 character decoded by the platform once, so that decoding a field is a table
// lookup. The double-byte rows are decoded on first use, one lead byte at a time: a race day
// touches only a few of them, and start-up stays quick.
class DecodeTable {
public:
    // Single bytes outside ASCII and half-width katakana are no characters on any platform
    // (Windows would pass 0x80 through; iconv refuses it).
    DecodeTable()
    {
        for (unsigned b = 0xA1; b <= 0xDF; ++b) {
            const char in[1] = {static_cast<char>(b)};
            keep(cp932codec::decodeChar({in, 1}), singles_[b].bytes, singles_[b].length, sizeof singles_[b].bytes);
        }
    }

    const DecodedChar& single(unsigned char b) const { return singles_[b]; }

    const DecodedChar& pair(unsigned char lead, unsigned char trail)
    {
        std::call_once(rowDone_[lead], [this, lead] {
            const std::vector<std::string> row = cp932codec::decodeRow(lead);
            for (unsigned t = cp932codec::FirstTrail; t <= cp932codec::LastTrail; ++t) {
                DecodedChar& target = rows_[lead][t];
                keep(row[t - cp932codec::FirstTrail], target.bytes, target.length, sizeof target.bytes);
            }
        });
        return rows_[lead][trail];
    }

private:
    std::array<DecodedChar, 256> singles_{};
    std::array<std::array<DecodedChar, 256>, 256> rows_{};
    std::array<std::once_flag, 256> rowDone_;
};

struct EncodedChar {
    char bytes[2];
    unsigned char length;  // 0: no CP932 form
};

// Characters that CP932 has no place for but that stand for one of its own: the encoder writes
// that one (decoding gives the CP932 character back, not these).
struct OneWay {
    char32_t from;
    const char* to;
};
constexpr OneWay oneWayEncodings[] = {
    {0x00A2, "\x81\x91"},  // ¢ as ￠
    {0x00A3, "\x81\x92"},  // £ as ￡
    {0x00A5, "\x5C"},      // ¥ as the backslash byte
    {0x00AC, "\x81\xCA"},  // ¬ as ￢
    {0x2014, "\x81\x5C"},  // — as ―
    {0x2016, "\x81\x61"},  // ‖ as ∥
    {0x203E, "\x7E"},      // ‾ as the tilde byte
    {0x2212, "\x81\x7C"},  // − as －
    {0x301C, "\x81\x60"},  // 〜 as ～
};

// The CP932 form of every character of the Basic Multilingual Plane, asked of the platform once
// per block of 256 characters on first use.
class EncodeTable {
public:
    const EncodedChar& of(char32_t c)
    {
        const std::size_t block = c >> 8;
        std::call_once(blockDone_[block], [this, block] {
            for (char32_t low = 0; low < 0x100; ++low) {
                const char32_t code = char32_t(block << 8) | low;
                EncodedChar& target = blocks_[block][low];
                if (code >= 0xD800 && code <= 0xDFFF)
                    continue;  // surrogates are no characters
                keep(cp932codec::encodeChar(code), target.bytes, target.length, sizeof target.bytes);
                for (const OneWay& w : oneWayEncodings)
                    if (w.from == code)
                        keep(w.to, target.bytes, target.length, sizeof target.bytes);
            }
        });
        return blocks_[block][c & 0xFF];
    }

private:
    std::array<std::array<EncodedChar, 256>, 256> blocks_{};
    std::array<std::once_flag, 256> blockDone_;
};

DecodeTable& decodeTable()
{
    static DecodeTable table;
    return table;
}

EncodeTable& encodeTable()
{
    static EncodeTable table;
    return table;
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8Length(unsigned char lead)
{
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

char32_t decodeOne(std::string_view s, size_t i, size_t len)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    switch (len) {
    case 1: return b(0);
    case 2: return (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

}  // namespace

std::string toUtf8(std::string_view cp932)
{
    if (isAscii(cp932))
        return std::string(cp932);
    DecodeTable& table = decodeTable();
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    for (size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (isLeadByte(b)) {
            if (i + 1 == cp932.size())
                break;  // a double-byte character cut in half: drop the half
            if (const DecodedChar& c = table.pair(b, static_cast<unsigned char>(cp932[i + 1])); c.length > 0) {
                out.append(c.bytes, c.length);
                i += 2;
                continue;
            }
        } else if (const DecodedChar& c = table.single(b); c.length > 0) {
            out.append(c.bytes, c.length);
            ++i;
            continue;
        }
        out += "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

namespace {

// The code point of a well-formed UTF-8 sequence of len bytes at i; nullopt for a stray or
// broken one, an overlong form or a surrogate.
std::optional<char32_t> wellFormed(std::string_view s, size_t i, size_t len)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + len > s.size())
        return std::nullopt;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return std::nullopt;
    const char32_t c = decodeOne(s, i, len);
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

}  // namespace

std::string toCp932(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    EncodeTable& table = encodeTable();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        const size_t len = std::min(utf8Length(lead), utf8.size() - i);
        const auto c = wellFormed(utf8, i, utf8Length(lead));
        const EncodedChar* e = c && *c <= 0xFFFF ? &table.of(*c) : nullptr;
        if (e && e->length > 0)
            out.append(e->bytes, e->length);
        else
            out += "\x81\x48";  // full-width question mark
        i += len;
    }
    return out;
}

std::size_t cp932Width(std::string_view utf8)
{
    size_t width = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = std::min(utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const char32_t c = decodeOne(utf8, i, len);
        const bool single = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == 0xA5 || c == 0x203E;
        width += single ? 1 : 2;
        i += len;
    }
    return width;
}

std::string leftBytes(std::string_view utf8, std::size_t width)
{
    size_t used = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t len = std::min(utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const size_t w = cp932Width(utf8.substr(i, len));
        if (used + w > width)
            break;
        used += w;
        i += len;
    }
    return std::string(utf8.substr(0, i));
}

std::string_view cutRaw(std::string_view line, int pos, int width)
{
    if (pos < 1 || width <= 0)
        return {};
    const size_t start = static_cast<size_t>(pos - 1);
    if (start >= line.size())
        return {};
    return line.substr(start, static_cast<size_t>(width));
}

std::string cutField(std::string_view line, int pos, int width)
{
    return toUtf8(cutRaw(line, pos, width));
}

std::string trimText(std::string_view s)
{
    constexpr std::string_view fullWidthSpace = "\xE3\x80\x80";
    for (;;) {
        if (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
            s.remove_prefix(1);
        else if (s.starts_with(fullWidthSpace))
            s.remove_prefix(fullWidthSpace.size());
        else
            break;
    }
    for (;;) {
        if (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
            s.remove_suffix(1);
        else if (s.ends_with(fullWidthSpace))
            s.remove_suffix(fullWidthSpace.size());
        else
            break;
    }
    return std::string(s);
}

}  // namespace marovel
