#pragma once

// AES-256 over whole 16-byte blocks in ECB, no padding: the one block cipher both password
// ciphers build on. OpenSSL does the work on Linux, Windows' own CNG on Windows.

#include "racedata/Error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace marovel {

using Aes256Key = std::array<std::uint8_t, 32>;

// The blocks enciphered (or deciphered) one by one; the size must be a multiple of 16.
Result<std::string> aes256Ecb(const Aes256Key& key, std::string_view blocks, bool encrypt);

// Clears memory that held secrets in a way the compiler may not leave out.
void wipeSecret(void* data, std::size_t size);

}  // namespace marovel
