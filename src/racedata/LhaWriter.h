#pragma once

// A small writer of stored (-lh0-) LHA archives, enough to pack the sample race day the way the
// data service delivers it. The product only reads archives; this exists for samples and tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

struct LhaMember {
    std::string name;  // raw header bytes (CP932), a bare file name
    std::string data;
    std::int64_t unixTime = 0;  // modification time, seconds since 1970 (UTC)
};

// Header levels 0, 1 and 2 as the LHA format defines them.
enum class LhaHeaderLevel { Level0 = 0, Level1 = 1, Level2 = 2 };

// CRC-16 as LHA uses it (reflected polynomial 0xA001, initial value 0).
std::uint16_t lhaCrc16(std::string_view bytes, std::uint16_t crc = 0);

// The whole archive: one stored member per entry, then the end mark. Members above 4 GB cannot be
// stored and names above 255 bytes (levels 0 and 1) are cut; samples stay far below both.
std::string writeLhaArchive(const std::vector<LhaMember>& members, LhaHeaderLevel level = LhaHeaderLevel::Level2);

}  // namespace marovel
