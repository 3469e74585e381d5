/*
 * Enciphers and deciphers setting strings. makeKey joins one of two number sets as decimal text,
 * hashes it with HAVAL-256/5 into an AES-256 key, and enciphers a zero block with that key to get
 * the initial vector. cfb8 runs cipher feedback one byte at a time and needs one AES block
 * operation per byte. EncryptSetting converts UTF-8 to CP932, enciphers and Base64-encodes;
 * DecryptSetting runs the same steps backwards. Secret and KeyMaterial overwrite the pass phrase,
 * key, initial vector, register and plain text when they go out of scope. An AES error raises
 * std::runtime_error.
 */
#include "download/Cipher.h"

#include "download/Aes256.h"
#include "download/Haval.h"
#include "racedata/Cp932.h"

#include <array>
#include <stdexcept>

namespace marovel {
namespace {

// Our own two sets; changing either makes every stored value of that key unreadable.
constexpr std::array<unsigned, 16> userKeyNumbers = {4711, 90210, 31337, 1618, 2718, 57721, 1414, 8086,
                                                     65537, 271, 1729, 3141, 6174, 42, 123457, 9973};
// The numbers are joined with no separator, so their order counts as much as their values: {12, 3}
// and {1, 23} both give "123".
constexpr std::array<unsigned, 16> builtInKeyNumbers = {86420, 13579, 2025, 777, 1905, 60606, 314159, 4096,
                                                        11235, 8128, 496, 28, 101, 55555, 24680, 97531};

// A wiping string holder: key material never outlives the call.
struct Secret {
    std::string bytes;
    // Wipes the buffer's current bytes before the string releases them.
    ~Secret() { wipeSecret(bytes.data(), bytes.size()); }
};

// The key and the initial vector (the zero block enciphered with the key).
struct KeyMaterial {
    Haval256x5::Digest key{};
    std::string iv;
    ~KeyMaterial()
    {
        wipeSecret(key.data(), key.size());
        wipeSecret(iv.data(), iv.size());
    }
};

void makeKey(SettingKey which, KeyMaterial& km)
{
    Secret phrase;
    for (unsigned n : which == SettingKey::User ? userKeyNumbers : builtInKeyNumbers)
        phrase.bytes += std::to_string(n);
    km.key = Haval256x5::hash(phrase.bytes);
    // The third argument is true here and in cfb8, because CFB uses only the forward cipher, also
    // when deciphering.
    auto iv = aes256Ecb(km.key, std::string(16, '\0'), true);
    if (!iv)
        throw std::runtime_error("AES の初期化に失敗しました。");
    km.iv = std::move(*iv);
}

// CFB with 8-bit feedback (OpenSSL's CFB8): each byte is XOR-ed with the first byte of the
// enciphered register, and the register shifts one byte to take the cipher byte.
std::string cfb8(std::string_view in, SettingKey which, bool encrypt)
{
    KeyMaterial km;
    makeKey(which, km);
    // The 16-byte feedback register starts as the initial vector.
    Secret shift{km.iv};
    std::string out(in.size(), '\0');
    for (size_t i = 0; i < in.size(); ++i) {
        auto block = aes256Ecb(km.key, shift.bytes, true);
        if (!block)
            throw std::runtime_error("AES の処理に失敗しました。");
        Secret mask{std::move(*block)};
        // Only the first byte of each enciphered block is used.
        out[i] = char(in[i] ^ mask.bytes[0]);
        // The register drops its oldest byte and takes the cipher byte. That byte is the output
        // when enciphering and the input when deciphering, so both sides feed the register the
        // same bytes.
        shift.bytes.erase(0, 1);
        shift.bytes += encrypt ? out[i] : in[i];
    }
    return out;
}

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    // Four characters per started three-byte group: 5 bytes give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Packs up to three bytes into 24 bits; missing bytes count as zero.
        const unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16
                         | (left > 1 ? unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0u)
                         | (left > 2 ? unsigned(static_cast<unsigned char>(bytes[i + 2])) : 0u);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        // One leftover byte gives two characters and "=="; two leftover bytes give three
        // characters and "=".
        out += left > 1 ? alphabet[(v >> 6) & 63] : '=';
        out += left > 2 ? alphabet[v & 63] : '=';
    }
    return out;
}

std::string base64Decode(std::string_view text)
{
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        // The search covers only the 64 alphabet characters, so "=" and every other character are
        // skipped.
        const char* at = c ? std::char_traits<char>::find(alphabet, 64, c) : nullptr;
        if (!at)
            continue;
        // acc may wrap, which is harmless because only its low bits that are still pending are
        // read. Four characters give 24 bits and three bytes; a last group of two characters gives
        // one byte, and its 4 leftover bits are dropped.
        acc = (acc << 6) | unsigned(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string EncryptSetting(std::string_view text, SettingKey key)
{
    // An empty setting stays empty instead of being enciphered.
    if (text.empty())
        return {};
    Secret plain{toCp932(text)};
    return base64Encode(cfb8(plain.bytes, key, true));
}

std::string DecryptSetting(std::string_view cipherText, SettingKey key)
{
    if (cipherText.empty())
        return {};
    // The deciphered CP932 bytes are wiped once they have been converted to UTF-8.
    Secret plain{cfb8(base64Decode(cipherText), key, false)};
    return toUtf8(plain.bytes);
}

}  // namespace marovel
