/*
 * Computes the HAVAL digest with 256-bit output and five passes. update gathers bytes into a
 * 128-byte buffer and hands each full block to compress. compress runs 32 steps in each of the
 * five passes over a working copy of the eight state words, then adds that copy back into the
 * state. finish feeds the padding and a 10-byte tail through update itself and reads the state out
 * as little-endian bytes, and hash does the whole sequence in one call. The destructor and
 * compress pass state, buffer and working words to wipeSecret.
 */
#include "download/Haval.h"

#include "download/Aes256.h"

#include <algorithm>

namespace marovel {
namespace {

using u32 = std::uint32_t;

// n is only 7 or 11 here, so the shift by 32 - n always stays below 32.
constexpr u32 rotr(u32 x, int n) { return (x >> n) | (x << (32 - n)); }

// The five boolean functions, arguments x6..x0.
constexpr u32 f1(u32 x6, u32 x5, u32 x4, u32 x3, u32 x2, u32 x1, u32 x0)
{
    return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
}
constexpr u32 f2(u32 x6, u32 x5, u32 x4, u32 x3, u32 x2, u32 x1, u32 x0)
{
    return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
}
constexpr u32 f3(u32 x6, u32 x5, u32 x4, u32 x3, u32 x2, u32 x1, u32 x0)
{
    return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
}
constexpr u32 f4(u32 x6, u32 x5, u32 x4, u32 x3, u32 x2, u32 x1, u32 x0)
{
    return (x4 & ((x5 & ~x2) ^ (x3 & ~x6) ^ x1 ^ x6 ^ x0)) ^ (x3 & ((x1 & x2) ^ x5 ^ x6)) ^ (x2 & x6) ^ x0;
}
constexpr u32 f5(u32 x6, u32 x5, u32 x4, u32 x3, u32 x2, u32 x1, u32 x0)
{
    return (x0 & ((x1 & x2 & x3) ^ ~x5)) ^ (x1 & x4) ^ (x2 & x5) ^ (x3 & x6);
}

// The 5-pass variant's input permutations (phi) applied to x6..x0.
u32 phi(int pass, u32 x6, u32 x5, u32 x4, u32 x3, u32 x2, u32 x1, u32 x0)
{
    switch (pass) {
    // Each case feeds the seven registers to its boolean function in an order fixed for that pass.
    case 0: return f1(x3, x4, x1, x0, x5, x2, x6);
    case 1: return f2(x6, x2, x1, x0, x3, x4, x5);
    case 2: return f3(x2, x6, x0, x4, x3, x1, x5);
    case 3: return f4(x1, x5, x3, x2, x0, x4, x6);
    default: return f5(x2, x5, x0, x6, x4, x3, x1);
    }
}

// Row p gives, for each step, which of the block's 32 words pass p adds. Pass 0 takes them in
// order.
constexpr int wordOrder[5][32] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {5, 14, 26, 18, 11, 28, 7, 16, 0, 23, 20, 22, 1, 10, 4, 8,
     30, 3, 21, 9, 17, 24, 29, 6, 19, 12, 15, 13, 2, 25, 31, 27},
    {19, 9, 4, 20, 28, 17, 8, 22, 29, 14, 25, 12, 24, 30, 16, 26,
     31, 15, 7, 3, 1, 0, 18, 27, 13, 6, 21, 10, 23, 11, 5, 2},
    {24, 4, 0, 14, 2, 7, 28, 23, 26, 6, 30, 20, 18, 25, 19, 3,
     22, 11, 31, 21, 8, 27, 12, 9, 1, 29, 5, 15, 17, 10, 16, 13},
    {27, 3, 21, 26, 17, 11, 20, 29, 19, 0, 12, 7, 13, 8, 31, 10,
     5, 9, 14, 30, 18, 6, 28, 24, 2, 23, 16, 22, 4, 1, 25, 15},
};

// Words of the fraction of pi that follow the eight initial values; pass 1 adds no constant.
constexpr u32 roundConstant[4][32] = {
    {
     0x452821E6, 0x38D01377, 0xBE5466CF, 0x34E90C6C, 0xC0AC29B7, 0xC97C50DD, 0x3F84D5B5, 0xB5470917,
     0x9216D5D9, 0x8979FB1B, 0xD1310BA6, 0x98DFB5AC, 0x2FFD72DB, 0xD01ADFB7, 0xB8E1AFED, 0x6A267E96,
     0xBA7C9045, 0xF12C7F99, 0x24A19947, 0xB3916CF7, 0x0801F2E2, 0x858EFC16, 0x636920D8, 0x71574E69,
     0xA458FEA3, 0xF4933D7E, 0x0D95748F, 0x728EB658, 0x718BCD58, 0x82154AEE, 0x7B54A41D, 0xC25A59B5,
    },
    {
     0x9C30D539, 0x2AF26013, 0xC5D1B023, 0x286085F0, 0xCA417918, 0xB8DB38EF, 0x8E79DCB0, 0x603A180E,
     0x6C9E0E8B, 0xB01E8A3E, 0xD71577C1, 0xBD314B27, 0x78AF2FDA, 0x55605C60, 0xE65525F3, 0xAA55AB94,
     0x57489862, 0x63E81440, 0x55CA396A, 0x2AAB10B6, 0xB4CC5C34, 0x1141E8CE, 0xA15486AF, 0x7C72E993,
     0xB3EE1411, 0x636FBC2A, 0x2BA9C55D, 0x741831F6, 0xCE5C3E16, 0x9B87931E, 0xAFD6BA33, 0x6C24CF5C,
    },
    {
     0x7A325381, 0x28958677, 0x3B8F4898, 0x6B4BB9AF, 0xC4BFE81B, 0x66282193, 0x61D809CC, 0xFB21A991,
     0x487CAC60, 0x5DEC8032, 0xEF845D5D, 0xE98575B1, 0xDC262302, 0xEB651B88, 0x23893E81, 0xD396ACC5,
     0x0F6D6FF3, 0x83F44239, 0x2E0B4482, 0xA4842004, 0x69C8F04A, 0x9E1F9B5E, 0x21C66842, 0xF6E96C9A,
     0x670C9C61, 0xABD388F0, 0x6A51A0D2, 0xD8542F68, 0x960FA728, 0xAB5133A3, 0x6EEF0B6C, 0x137A3BE4,
    },
    {
     0xBA3BF050, 0x7EFB2A98, 0xA1F1651D, 0x39AF0176, 0x66CA593E, 0x82430E88, 0x8CEE8619, 0x456F9FB4,
     0x7D84A5C3, 0x3B8B5EBE, 0xE06F75D8, 0x85C12073, 0x401A449F, 0x56C16AA6, 0x4ED3AA62, 0x363F7706,
     0x1BFEDF72, 0x429B023D, 0x37D0D724, 0xD00A1248, 0xDB0FEAD3, 0x49F1C09B, 0x075372C9, 0x80991B7B,
     0x25D479D8, 0xF6E8DEF7, 0xE3FE501A, 0xB6794C3B, 0x976CE0BD, 0x04C006BA, 0xC1A94FB6, 0x409F60C4,
    },
};

constexpr std::array<u32, 8> initialState = {0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344,
                                             0xA4093822, 0x299F31D0, 0x082EFA98, 0xEC4E6C89};

constexpr int passes = 5;
constexpr int outputBits = 256;
constexpr int version = 1;

}  // namespace

Haval256x5::Haval256x5() : state_(initialState) {}

Haval256x5::~Haval256x5()
{
    wipeSecret(state_.data(), sizeof state_);
    wipeSecret(buffer_.data(), sizeof buffer_);
}

void Haval256x5::compress(const std::uint8_t* block)
{
    u32 w[32];
    // Words are read little-endian, so bytes 01 02 03 04 become 0x04030201.
    for (int i = 0; i < 32; ++i)
        w[i] = u32(block[4 * i]) | u32(block[4 * i + 1]) << 8 | u32(block[4 * i + 2]) << 16 | u32(block[4 * i + 3]) << 24;
    u32 t[8];
    for (int i = 0; i < 8; ++i)
        t[i] = state_[i];
    for (int pass = 0; pass < passes; ++pass) {
        for (int step = 0; step < 32; ++step) {
            // The register written rotates down by one each step; x0..x6 follow it.
            const auto x = [&](int k) -> u32& { return t[(k - step) & 7]; };
            const u32 f = phi(pass, x(6), x(5), x(4), x(3), x(2), x(1), x(0));
            // The constant rows are indexed by pass - 1 because pass 0 has no row.
            const u32 c = pass == 0 ? 0 : roundConstant[pass - 1][step];
            x(7) = rotr(f, 7) + rotr(x(7), 11) + w[wordOrder[pass][step]] + c;
        }
    }
    // The working registers are added back word by word, wrapping modulo 2^32.
    for (int i = 0; i < 8; ++i)
        state_[i] += t[i];
    wipeSecret(w, sizeof w);
    wipeSecret(t, sizeof t);
}

void Haval256x5::update(const std::uint8_t* data, std::size_t size)
{
    // The length is counted in bits up front, and the tail written by finish takes it from here.
    bitCount_ += std::uint64_t(size) * 8;
    while (size > 0) {
        const std::size_t take = std::min(size, buffer_.size() - buffered_);
        std::copy(data, data + take, buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_));
        buffered_ += take;
        data += take;
        size -= take;
        // A block is compressed only when full, so a partial block waits in buffer_ until more
        // data or finish arrives.
        if (buffered_ == buffer_.size()) {
            compress(buffer_.data());
            buffered_ = 0;
        }
    }
}

Haval256x5::Digest Haval256x5::finish()
{
    std::uint8_t tail[10];
    // Byte 0 packs the low two bits of the output size, the pass count and the version. With 256,
    // 5 and 1 this is (0 << 6) | (5 << 3) | 1 = 0x29. Byte 1 holds 256 >> 2 = 64.
    tail[0] = std::uint8_t(((outputBits & 0x3) << 6) | ((passes & 0x7) << 3) | (version & 0x7));
    tail[1] = std::uint8_t((outputBits >> 2) & 0xFF);
    // The message length in bits follows, least significant byte first.
    for (int i = 0; i < 8; ++i)
        tail[2 + i] = std::uint8_t(bitCount_ >> (8 * i));
    // A one bit, zeros up to 118 bytes into the block, then the tail.
    std::uint8_t padding[128] = {0x01};
    const std::size_t used = buffered_;
    // The padding ends 118 bytes into a block so that the 10-byte tail fills it to 128. Example:
    // with 20 bytes buffered, 98 bytes of padding give one block. With 120 buffered, 126 bytes
    // reach 246 and the tail ends at 256, two blocks.
    const std::size_t padLength = used < 118 ? 118 - used : 246 - used;
    const std::uint64_t count = bitCount_;
    update(padding, padLength);
    update(tail, sizeof tail);
    // update added the padding and tail to bitCount_, so the count is set back to the message's
    // own length.
    bitCount_ = count;
    Digest out;
    // Each state word is written low byte first.
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            out[std::size_t(4 * i + b)] = std::uint8_t(state_[std::size_t(i)] >> (8 * b));
    return out;
}

Haval256x5::Digest Haval256x5::hash(std::string_view bytes)
{
    // A fresh object per call, so no state carries between calls.
    Haval256x5 h;
    h.update(bytes);
    return h.finish();
}

}  // namespace marovel
