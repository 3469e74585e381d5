#include "download/Rijndael.h"

#include "download/Cipher.h"
#include "racedata/Cp932.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace marovel {
namespace {

constexpr const char* keyNotSet = "Rijndael: Key not set";

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Whole blocks through AES-256-ECB without OpenSSL's padding (the padding rule is ours).
Result<std::string> blocks(const std::array<std::uint8_t, 32>& key, std::string_view in, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    std::string out(in.size(), '\0');
    int n = 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) != 1)
        return fail(ErrorCode::Other, "Rijndael: AES failed");
    return out;
}

}  // namespace

void TRijnCore::setKey(const std::array<std::uint8_t, 32>& key)
{
    key_ = key;
    ready_ = true;
}

void TRijnCore::wipe()
{
    OPENSSL_cleanse(key_.data(), key_.size());
    ready_ = false;
}

Result<void> TRijndael::setKey(std::string_view keyText)
{
    const std::string bytes = toCp932(keyText);
    if (bytes.empty() || bytes.size() > 255)
        return fail(ErrorCode::Other, "Rijndael: Key must be between 1 and 255 bytes");
    std::array<std::uint8_t, 32> key{};
    for (size_t i = 0; i < bytes.size(); ++i)
        key[i % 32] ^= static_cast<std::uint8_t>(bytes[i]);
    core_.setKey(key);
    OPENSSL_cleanse(key.data(), key.size());
    return {};
}

Result<std::string> TRijndael::encrypt(std::string_view text) const
{
    if (!core_.ready())
        return fail(ErrorCode::Other, keyNotSet);
    if (text.empty())
        return std::string();
    std::string plain = toCp932(text);
    const size_t pad = 16 - plain.size() % 16;  // a whole block when the length fits exactly
    plain.append(pad, char(pad));
    auto cipher = blocks(core_.key(), plain, true);
    OPENSSL_cleanse(plain.data(), plain.size());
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
    cipher.resize(cipher.size() / 16 * 16);  // a trailing partial block cannot be deciphered
    auto plain = blocks(core_.key(), cipher, false);
    if (!plain)
        return std::unexpected(plain.error());
    const auto p = static_cast<unsigned char>(plain->back());
    // A last byte that is no pad length gives an empty result rather than a guess.
    std::string result = (p >= 1 && p <= 16) ? toUtf8(std::string_view(*plain).substr(0, plain->size() - p)) : std::string();
    OPENSSL_cleanse(plain->data(), plain->size());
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
