#pragma once

// Course table files are stored with the high and low four bits of every byte exchanged. The
// exchange is its own inverse, so one function both scrambles and descrambles.

#include <string>
#include <string_view>

namespace marovel {

inline std::string swapNibbles(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(static_cast<unsigned char>((b << 4) | (b >> 4)));
    }
    return out;
}

}  // namespace marovel
