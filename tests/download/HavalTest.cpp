/*
 * Checks the five-pass, 256-bit HAVAL digest against two fixed vectors. In builds that define
 * MAROVEL_TEST_ORACLES, it also compares against an external C implementation on random inputs
 * that are fed to the class in two pieces.
 */
#include "download/Haval.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#ifdef MAROVEL_TEST_ORACLES
// libmhash's own HAVAL core (its public MHASH_HAVAL256 is the 3-pass variant), used as an
// independent oracle for the 5-pass variant on inputs that cross block boundaries.
extern "C" {
int havalInit(void* ctx, int passes, int bits);
int havalUpdate(void* ctx, const unsigned char* data, unsigned int length);
int havalFinal(void* ctx, unsigned char* digest);
}
#endif

namespace marovel {
namespace {

std::string hex(const Haval256x5::Digest& d)
{
    std::string out;
    char buf[3];
    for (auto b : d) {
        // Each byte becomes two lowercase hex digits. buf holds those two digits plus snprintf's
        // terminator.
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

TEST(Haval, PublishedVectors)
{
    EXPECT_EQ(hex(Haval256x5::hash("")), "be417bb4dd5cfb76c7126f4f8eeb1553a449039307b1a3cd451dbfdc0fbbe330");
    EXPECT_EQ(hex(Haval256x5::hash("abc")), "976cd6254c337969e5913b158392a2921af16fca51f5601d486e0a9de01156e7");
}

#ifdef MAROVEL_TEST_ORACLES
TEST(Haval, MatchesMhashOnRandomInputsAndSplitUpdates)
{
    std::mt19937 rng(20261212);
    // The lengths sit on each side of the 128-byte block and of the points where the final padding
    // needs one more block.
    for (size_t length : {1u, 117u, 118u, 127u, 128u, 129u, 245u, 246u, 255u, 256u, 1000u, 4099u}) {
        std::string input(length, '\0');
        for (auto& c : input)
            c = char(rng());
        // The oracle's context is raw memory, zeroed and 16-byte aligned. It is set up for 5
        // passes and 256 bits to match Haval256x5.
        alignas(16) unsigned char ctx[2048] = {};
        havalInit(ctx, 5, 256);
        havalUpdate(ctx, reinterpret_cast<const unsigned char*>(input.data()), unsigned(input.size()));
        Haval256x5::Digest expected{};
        havalFinal(ctx, expected.data());

        Haval256x5 split;
        // For length 1 the cut is 0, so the first update is empty. For length 128 the cut is 42,
        // which leaves 86 bytes for the second update.
        const size_t cut = length / 3;
        split.update(std::string_view(input).substr(0, cut));
        split.update(std::string_view(input).substr(cut));
        EXPECT_EQ(hex(split.finish()), hex(expected)) << "length " << length;
    }
}
#endif

}  // namespace
}  // namespace marovel
