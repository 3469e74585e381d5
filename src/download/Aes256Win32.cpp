/*
 * Provides aes256Ecb and wipeSecret through Windows CNG. CngKey opens the AES provider, sets it to
 * ECB and makes a key object from the 32 key bytes. aes256Ecb builds one per call, treats a null
 * get() as failure, and enciphers or deciphers the whole buffer in one call with no IV and no
 * padding flag.
 */
#include "download/Aes256.h"

#include <windows.h>
#include <bcrypt.h>

namespace marovel {
namespace {

// The provider and the key handle, released in reverse order whatever happens.
class CngKey {
public:
    CngKey(const Aes256Key& key)
    {
        // The handle is reset on failure so that the destructor does not close a provider that was
        // never opened.
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
            algorithm_ = nullptr;
            return;
        }
        auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB));
        // sizeof takes the wide literal with its terminating null, which is the byte count given
        // for the mode name. A null key_ is the only sign of failure the caller sees; a provider
        // that was opened is still closed by the destructor.
        if (!BCRYPT_SUCCESS(BCryptSetProperty(algorithm_, BCRYPT_CHAINING_MODE, mode, sizeof BCRYPT_CHAIN_MODE_ECB, 0))
            || !BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(algorithm_, &key_, nullptr, 0,
                                                          const_cast<PUCHAR>(key.data()), ULONG(key.size()), 0)))
            key_ = nullptr;
    }
    ~CngKey()
    {
        if (key_)
            BCryptDestroyKey(key_);
        if (algorithm_)
            BCryptCloseAlgorithmProvider(algorithm_, 0);
    }
    CngKey(const CngKey&) = delete;
    CngKey& operator=(const CngKey&) = delete;

    BCRYPT_KEY_HANDLE get() const { return key_; }

private:
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_KEY_HANDLE key_ = nullptr;
};

}  // namespace

Result<std::string> aes256Ecb(const Aes256Key& key, std::string_view blocks, bool encrypt)
{
    if (blocks.size() % 16 != 0)
        return fail(ErrorCode::Other, "AES: input is not whole blocks");
    // Empty input returns at once, before any provider is opened.
    if (blocks.empty())
        return std::string();
    CngKey cng(key);
    if (!cng.get())
        return fail(ErrorCode::Other, "AES failed");
    std::string out(blocks.size(), '\0');
    auto* in = reinterpret_cast<PUCHAR>(const_cast<char*>(blocks.data()));
    auto* to = reinterpret_cast<PUCHAR>(out.data());
    ULONG written = 0;
    const NTSTATUS status =
        encrypt ? BCryptEncrypt(cng.get(), in, ULONG(blocks.size()), nullptr, nullptr, 0, to, ULONG(out.size()), &written, 0)
                : BCryptDecrypt(cng.get(), in, ULONG(blocks.size()), nullptr, nullptr, 0, to, ULONG(out.size()), &written, 0);
    // Anything shorter than the whole buffer counts as failure.
    if (!BCRYPT_SUCCESS(status) || written != out.size())
        return fail(ErrorCode::Other, "AES failed");
    return out;
}

void wipeSecret(void* data, std::size_t size) { SecureZeroMemory(data, size); }

}  // namespace marovel
