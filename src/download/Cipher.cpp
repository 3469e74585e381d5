#include "download/Cipher.h"

#include "download/Haval.h"
#include "racedata/Cp932.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace marovel {
namespace {

// Our own two sets; changing either makes every stored value of that key unreadable.
constexpr std::array<unsigned, 16> userKeyNumbers = {4711, 90210, 31337, 1618, 2718, 57721, 1414, 8086,
                                                     65537, 271, 1729, 3141, 6174, 42, 123457, 9973};
constexpr std::array<unsigned, 16> builtInKeyNumbers = {86420, 13579, 2025, 777, 1905, 60606, 314159, 4096,
                                                        11235, 8128, 496, 28, 101, 55555, 24680, 97531};

// A wiping string holder: key material never outlives the call.
struct Secret {
    std::string bytes;
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// The key and the initial vector (the zero block enciphered with the key).
struct KeyMaterial {
    Haval256x5::Digest key{};
    std::array<unsigned char, 16> iv{};
    ~KeyMaterial()
    {
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(iv.data(), iv.size());
    }
};

void makeKey(SettingKey which, KeyMaterial& km)
{
    Secret phrase;
    for (unsigned n : which == SettingKey::User ? userKeyNumbers : builtInKeyNumbers)
        phrase.bytes += std::to_string(n);
    km.key = Haval256x5::hash(phrase.bytes);

    Ctx ctx(EVP_CIPHER_CTX_new());
    const std::array<unsigned char, 16> zero{};
    int n = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, km.key.data(), nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), km.iv.data(), &n, zero.data(), int(zero.size())) != 1)
        throw std::runtime_error("AES の初期化に失敗しました。");
}

// CFB with 8-bit feedback is OpenSSL's CFB8: the register is shifted one byte at a time and takes
// each cipher byte.
std::string cfb8(std::string_view in, SettingKey which, bool encrypt)
{
    KeyMaterial km;
    makeKey(which, km);
    Ctx ctx(EVP_CIPHER_CTX_new());
    std::string out(in.size(), '\0');
    int n = 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb8(), nullptr, km.key.data(), km.iv.data(), encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) != 1)
        throw std::runtime_error("AES の処理に失敗しました。");
    return out;
}

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16
                         | (left > 1 ? unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0u)
                         | (left > 2 ? unsigned(static_cast<unsigned char>(bytes[i + 2])) : 0u);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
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
        const char* at = c ? std::char_traits<char>::find(alphabet, 64, c) : nullptr;
        if (!at)
            continue;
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
    if (text.empty())
        return {};
    Secret plain{toCp932(text)};
    return base64Encode(cfb8(plain.bytes, key, true));
}

std::string DecryptSetting(std::string_view cipherText, SettingKey key)
{
    if (cipherText.empty())
        return {};
    Secret plain{cfb8(base64Decode(cipherText), key, false)};
    return toUtf8(plain.bytes);
}

}  // namespace marovel
