/*
 * Provides aes256Ecb and wipeSecret through OpenSSL: each call makes its own cipher context, which
 * the unique_ptr deleter frees on every return.
 */
#include "download/Aes256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace marovel {
namespace {

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

Result<std::string> aes256Ecb(const Aes256Key& key, std::string_view blocks, bool encrypt)
{
    if (blocks.size() % 16 != 0)
        return fail(ErrorCode::Other, "AES: input is not whole blocks");
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    std::string out(blocks.size(), '\0');
    int n = 0;
    // Padding is off, so the output is exactly as long as the input, and with whole ECB blocks
    // EVP_CipherUpdate writes all of it, so no final call follows. For example, 32 input bytes
    // give 32 output bytes.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                            reinterpret_cast<const unsigned char*>(blocks.data()), int(blocks.size())) != 1)
        return fail(ErrorCode::Other, "AES failed");
    return out;
}

void wipeSecret(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

}  // namespace marovel
