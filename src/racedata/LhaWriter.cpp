#include "racedata/LhaWriter.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace marovel {
namespace {

constexpr std::string_view StoredMethod = "-lh0-";
constexpr char OsMsDos = 'M';
constexpr unsigned char ArchiveAttribute = 0x20;
// Levels 0 and 1 count the header in one byte; these are their fixed parts after that byte.
constexpr size_t Level0Fixed = 22;
constexpr size_t Level1Fixed = 25;
constexpr size_t Level2Fixed = 26;  // the whole level-2 base header
constexpr unsigned char ExtCommon = 0x00;
constexpr unsigned char ExtFileName = 0x01;

std::array<std::uint16_t, 256> makeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
        table[i] = c;
    }
    return table;
}

void put8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void put16(std::string& out, unsigned v)
{
    put8(out, v);
    put8(out, v >> 8);
}
void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// MS-DOS date and time (two-second steps) of a UTC moment, as levels 0 and 1 store it.
std::uint32_t dosTime(std::int64_t unixTime)
{
    using namespace std::chrono;
    const sys_seconds t{seconds{unixTime}};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    const int y = std::clamp(static_cast<int>(ymd.year()), 1980, 2107);
    const std::uint32_t date = static_cast<std::uint32_t>(((y - 1980) << 9) | (static_cast<unsigned>(ymd.month()) << 5) |
                                                          static_cast<unsigned>(ymd.day()));
    const std::uint32_t time = static_cast<std::uint32_t>((hms.hours().count() << 11) | (hms.minutes().count() << 5) |
                                                          (hms.seconds().count() / 2));
    return (date << 16) | time;
}

// Levels 0 and 1 sum the header bytes after the first two into one checksum byte.
void finishShortHeader(std::string& header)
{
    unsigned sum = 0;
    for (size_t i = 2; i < header.size(); ++i)
        sum += static_cast<unsigned char>(header[i]);
    header[0] = static_cast<char>(header.size() - 2);
    header[1] = static_cast<char>(sum & 0xFF);
}

std::string shortHeader(const LhaMember& m, LhaHeaderLevel level, std::uint16_t dataCrc)
{
    const bool one = level == LhaHeaderLevel::Level1;
    const size_t maxName = 255 - (one ? Level1Fixed : Level0Fixed);
    const std::string_view name = std::string_view(m.name).substr(0, maxName);
    std::string h(2, '\0');
    h += StoredMethod;
    put32(h, static_cast<std::uint32_t>(m.data.size()));  // level 1: plus extended headers (none)
    put32(h, static_cast<std::uint32_t>(m.data.size()));
    put32(h, dosTime(m.unixTime));
    put8(h, ArchiveAttribute);
    put8(h, static_cast<unsigned>(level));
    put8(h, static_cast<unsigned>(name.size()));
    h += name;
    put16(h, dataCrc);
    if (one) {
        put8(h, OsMsDos);
        put16(h, 0);  // no extended header follows
    }
    finishShortHeader(h);
    return h;
}

void putExtended(std::string& out, unsigned char type, std::string_view payload)
{
    put16(out, static_cast<unsigned>(payload.size() + 3));  // type, payload and this size field
    put8(out, type);
    out += payload;
}

// Level 2: the base header, then a common header (holding the header CRC) and the file name;
// each extended header is preceded by its own size, the last one by zero.
std::string level2Header(const LhaMember& m, std::uint16_t dataCrc)
{
    std::string h(2, '\0');
    h += StoredMethod;
    put32(h, static_cast<std::uint32_t>(m.data.size()));
    put32(h, static_cast<std::uint32_t>(m.data.size()));
    put32(h, static_cast<std::uint32_t>(m.unixTime));
    put8(h, ArchiveAttribute);
    put8(h, 2);
    put16(h, dataCrc);
    put8(h, OsMsDos);
    h.resize(Level2Fixed - 2);  // the next-size field is written by putExtended
    putExtended(h, ExtCommon, std::string(2, '\0'));
    const size_t crcAt = h.size() - 2;
    putExtended(h, ExtFileName, m.name);
    put16(h, 0);
    // A header whose size has a zero low byte would read as the end mark: pad it by one byte.
    if ((h.size() & 0xFF) == 0)
        put8(h, 0);
    h[0] = static_cast<char>(h.size() & 0xFF);
    h[1] = static_cast<char>((h.size() >> 8) & 0xFF);
    const std::uint16_t headerCrc = lhaCrc16(h);
    h[crcAt] = static_cast<char>(headerCrc & 0xFF);
    h[crcAt + 1] = static_cast<char>(headerCrc >> 8);
    return h;
}

}  // namespace

std::uint16_t lhaCrc16(std::string_view bytes, std::uint16_t crc)
{
    static const auto table = makeCrcTable();
    for (const char c : bytes)
        crc = static_cast<std::uint16_t>(table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8));
    return crc;
}

std::string writeLhaArchive(const std::vector<LhaMember>& members, LhaHeaderLevel level)
{
    std::string out;
    for (const auto& m : members) {
        const std::uint16_t crc = lhaCrc16(m.data);
        out += level == LhaHeaderLevel::Level2 ? level2Header(m, crc) : shortHeader(m, level, crc);
        out += m.data;
    }
    put8(out, 0);
    return out;
}

}  // namespace marovel
