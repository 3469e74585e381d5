#pragma once

// The pay-per-file password cipher: AES-256 in ECB with a key made by XOR-ing the key text into
// 32 zero bytes, padding bytes of the pad length, Base64 text. Callers set the key right before
// one operation and wipe it right after, also when the operation fails.

#include "racedata/Error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace marovel {

enum class TCipherMode { ECB, CBC, CFB, OFB };
enum class TKeySize { Small128, Med192, Large256 };
enum class TStringMode { smMime, smEncode, smNormal };

// The key schedule, owned by TRijndael.
class TRijnCore {
public:
    ~TRijnCore() { wipe(); }
    void setKey(const std::array<std::uint8_t, 32>& key);
    void wipe();
    bool ready() const { return ready_; }
    const std::array<std::uint8_t, 32>& key() const { return key_; }

private:
    std::array<std::uint8_t, 32> key_{};
    bool ready_ = false;
};

class TRijndael {
public:
    // The only configuration the program uses.
    static constexpr TCipherMode CipherMode = TCipherMode::ECB;
    static constexpr TKeySize KeySize = TKeySize::Large256;
    static constexpr TStringMode StringMode = TStringMode::smMime;

    // The key text must take 1 to 255 bytes.
    Result<void> setKey(std::string_view keyText);
    Result<std::string> encrypt(std::string_view text) const;
    Result<std::string> decrypt(std::string_view text) const;
    void wipe() { core_.wipe(); }

private:
    TRijnCore core_;
};

// Our own 14-character key text of the pay-per-file password.
inline constexpr std::string_view PayPerFileKeyText = "mV7q#Kz2!pR9xW";

// The whole set-key / operate / wipe round, as the login window uses it.
Result<std::string> encryptPayPerFilePassword(std::string_view password);
Result<std::string> decryptPayPerFilePassword(std::string_view stored);

}  // namespace marovel
