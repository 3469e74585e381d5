/*
 * Turns a key text into a 32-byte AES-256 key by XOR-folding its CP932 bytes, and encrypts or
 * decrypts CP932 text with padding and Base64 around aes256Ecb. TRijnCore holds the key and its
 * ready flag. TRijndael refuses both operations until setKey has succeeded. The password helpers
 * set PayPerFileKeyText, run one operation and wipe the key.
 */
#include "download/Rijndael.h"

#include "download/Aes256.h"
#include "download/Cipher.h"
#include "racedata/Cp932.h"

namespace marovel {
namespace {

constexpr const char* keyNotSet = "Rijndael: Key not set";

}  // namespace

void TRijnCore::setKey(const std::array<std::uint8_t, 32>& key)
{
    key_ = key;
    ready_ = true;
}

void TRijnCore::wipe()
{
    wipeSecret(key_.data(), key_.size());
    ready_ = false;
}

Result<void> TRijndael::setKey(std::string_view keyText)
{
    const std::string bytes = toCp932(keyText);
    // The length is checked on the CP932 bytes, so a character that takes two bytes counts twice.
    if (bytes.empty() || bytes.size() > 255)
        return fail(ErrorCode::Other, "Rijndael: Key must be between 1 and 255 bytes");
    std::array<std::uint8_t, 32> key{};
    // Byte i goes to key[i % 32], so a text longer than 32 bytes wraps: bytes 0 and 32 both XOR
    // into key[0]. A 14-byte text leaves key[14] to key[31] zero.
    for (size_t i = 0; i < bytes.size(); ++i)
        key[i % 32] ^= static_cast<std::uint8_t>(bytes[i]);
    core_.setKey(key);
    // The local copy is wiped once the core holds the key.
    wipeSecret(key.data(), key.size());
    return {};
}

Result<std::string> TRijndael::encrypt(std::string_view text) const
{
    if (!core_.ready())
        return fail(ErrorCode::Other, keyNotSet);
    if (text.empty())
        return std::string();
    std::string plain = toCp932(text);
    // For example, 5 bytes get 11 bytes of value 11, and 16 bytes get a full block of sixteen 16s,
    // so the last byte always gives the pad count.
    const size_t pad = 16 - plain.size() % 16;  // a whole block when the length fits exactly
    plain.append(pad, char(pad));
    auto cipher = aes256Ecb(core_.key(), plain, true);
    wipeSecret(plain.data(), plain.size());
    if (!cipher)
        return std::unexpected(cipher.error());
    return base64Encode(*cipher);
}

Result<std::string> TRijndael::decrypt(std::string_view text) const
{
    if (!core_.ready())
        return fail(ErrorCode::Other, keyNotSet);
    if (text.empty())
        return std::string();
    std::string cipher = base64Decode(text);
    if (cipher.size() < 16)
        return fail(ErrorCode::Other, "Rijndael: Input not valid - too short");
    // A decoded length of 37 is cut to 32, dropping the 5 trailing bytes.
    cipher.resize(cipher.size() / 16 * 16);  // a trailing partial block cannot be deciphered
    auto plain = aes256Ecb(core_.key(), cipher, false);
    if (!plain)
        return std::unexpected(plain.error());
    const auto p = static_cast<unsigned char>(plain->back());
    // A last byte that is no pad length gives an empty result rather than a guess.
    std::string result = (p >= 1 && p <= 16) ? toUtf8(std::string_view(*plain).substr(0, plain->size() - p)) : std::string();
    wipeSecret(plain->data(), plain->size());
    return result;
}

namespace {
template <class Op>
Result<std::string> withPayPerFileKey(Op op)
{
    TRijndael cipher;
    if (auto set = cipher.setKey(PayPerFileKeyText); !set)
        return std::unexpected(set.error());
    auto result = op(cipher);
    // The key is wiped whether the operation succeeded or failed. A failed setKey returns before
    // any key is held.
    cipher.wipe();
    return result;
}
}  // namespace

Result<std::string> encryptPayPerFilePassword(std::string_view password)
{
    return withPayPerFileKey([&](const TRijndael& c) { return c.encrypt(password); });
}

Result<std::string> decryptPayPerFilePassword(std::string_view stored)
{
    return withPayPerFileKey([&](const TRijndael& c) { return c.decrypt(stored); });
}

}  // namespace marovel
