#include "racedata/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <cerrno>
#include <stdexcept>

namespace marovel {
namespace {

// One converter per direction and thread; iconv_open is far too slow to call per field.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible. On an invalid sequence, calls onInvalid with the remaining
    // input, which returns how many input bytes to skip and what to write instead.
    template <class OnInvalid>
    std::string run(std::string_view in, OnInvalid onInvalid)
    {
        std::string out;
        out.resize(in.size() * 3 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                const size_t used = static_cast<size_t>(dst - out.data());
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            const auto [skip, replacement] = onInvalid(std::string_view(src, srcLeft), errno == EINVAL);
            if (dstLeft < replacement.size() + 1) {
                const size_t used = static_cast<size_t>(dst - out.data());
                out.resize(out.size() * 2 + replacement.size());
                dst = out.data() + used;
                dstLeft = out.size() - used;
            }
            std::copy(replacement.begin(), replacement.end(), dst);
            dst += replacement.size();
            dstLeft -= replacement.size();
            const size_t n = std::min(skip, srcLeft);
            src += n;
            srcLeft -= n;
        }
        out.resize(static_cast<size_t>(dst - out.data()));
        return out;
    }

private:
    iconv_t cd_;
};

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

struct DecodedChar {
    char bytes[3];
    unsigned char length;  // 0: not a CP932 character
};

// Every CP932 character decoded through iconv once, so that decoding a field is a table lookup.
// The double-byte rows are decoded on first use, one lead byte at a time: a race day touches only
// a few of them, and start-up stays quick.
class DecodeTable {
public:
    DecodeTable() : cd_(iconv_open("UTF-8", "CP932"))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
        for (unsigned b = 0x80; b < 0x100; ++b) {
            if (isLeadByte(static_cast<unsigned char>(b)))
                continue;
            const char in[1] = {static_cast<char>(b)};
            decodeOne(in, 1, singles_[b]);
        }
    }
    ~DecodeTable() { iconv_close(cd_); }
    DecodeTable(const DecodeTable&) = delete;
    DecodeTable& operator=(const DecodeTable&) = delete;

    const DecodedChar& single(unsigned char b) const { return singles_[b]; }

    const DecodedChar& pair(unsigned char lead, unsigned char trail)
    {
        std::call_once(rowDone_[lead], [this, lead] { fillRow(lead); });
        return rows_[lead][trail];
    }

private:
    void fillRow(unsigned char lead)
    {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            decodeOne(in, 2, rows_[lead][trail]);
        }
    }

    void decodeOne(const char* in, size_t inLength, DecodedChar& target)
    {
        const std::lock_guard lock(mutex_);
        char buffer[8];
        char* src = const_cast<char*>(in);
        char* dst = buffer;
        size_t srcLeft = inLength;
        size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return;
        const auto length = static_cast<size_t>(dst - buffer);
        if (length == 0 || length > sizeof target.bytes)
            return;
        std::copy(buffer, dst, target.bytes);
        target.length = static_cast<unsigned char>(length);
    }

    iconv_t cd_;
    std::mutex mutex_;
    std::array<DecodedChar, 256> singles_{};
    std::array<std::array<DecodedChar, 256>, 256> rows_{};
    std::array<std::once_flag, 256> rowDone_;
};

DecodeTable& decodeTable()
{
    static DecodeTable table;
    return table;
}

Converter& encoder()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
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

std::string toCp932(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    return encoder().run(utf8, [](std::string_view rest, bool) {
        const size_t len = std::min(utf8Length(static_cast<unsigned char>(rest[0])), rest.size());
        return std::pair<size_t, std::string_view>{len, "\x81\x48"};  // full-width question mark
    });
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
