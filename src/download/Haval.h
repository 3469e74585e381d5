#pragma once

// HAVAL with 256-bit output and 5 passes, the hash that turns the settings cipher's pass phrase
// into its AES key. No system library offers this variant, so it is written here from the
// published algorithm (little-endian words, 1024-bit blocks).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marovel {

class Haval256x5 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Haval256x5();
    ~Haval256x5();  // wipes the state
    Haval256x5(const Haval256x5&) = delete;
    Haval256x5& operator=(const Haval256x5&) = delete;

    void update(const std::uint8_t* data, std::size_t size);
    void update(std::string_view bytes)
    {
        update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    Digest finish();

    static Digest hash(std::string_view bytes);

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, 128> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t bitCount_ = 0;
};

}  // namespace marovel
