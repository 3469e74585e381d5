/*
 * Tests TRijndael's key rules, its Base64 text encryption with PKCS#7-style padding and its
 * decryption, the pay-per-file password helpers, and the raw aes256Ecb block function. When
 * MAROVEL_TEST_ORACLES is defined, OpenSSL's AES-256-ECB output is the expected cipher; otherwise
 * only round trips, lengths and error messages are checked. A key text is folded into 32 bytes by
 * XOR, which opensslEcb rebuilds so both sides use the same key.
 */
#include "download/Aes256.h"
#include "download/Cipher.h"
#include "download/Rijndael.h"

#include <gtest/gtest.h>
#ifdef MAROVEL_TEST_ORACLES
#include <openssl/evp.h>
#endif

#include <string>
#include <vector>

namespace marovel {
namespace {

#ifdef MAROVEL_TEST_ORACLES
// OpenSSL's AES-256-ECB as the oracle; its own padding (PKCS#7) is the rule the cipher must follow.
std::string opensslEcb(std::string_view keyText, std::string_view plain, bool padding)
{
    unsigned char key[32] = {};
    // A 40-byte key text wraps: bytes 32 to 39 are XORed into key bytes 0 to 7.
    for (size_t i = 0; i < keyText.size(); ++i)
        key[i % 32] ^= static_cast<unsigned char>(keyText[i]);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds at most one 16-byte block, so 32 spare bytes are always enough room.
    std::string out(plain.size() + 32, '\0');
    int n = 0, m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    // n counts the bytes from the update and m those from the final padded block.
    out.resize(size_t(n + m));
    return out;
}
#endif

TEST(Rijndael, MatchesAes256EcbWithPaddingAndRoundTrips)
{
    // Key texts shorter than, equal to and longer than 32 bytes (the last fold back by XOR).
    const std::string longKey(40, 'k');
    for (const std::string& keyText : std::vector<std::string>{"a", PayPerFileKeyText.data(), std::string(32, 'z'), longKey}) {
        // Lengths 15, 16 and 33 cover a short block, an exact block that gets a whole padding
        // block, and a third, partial block.
        for (const std::string& text : std::vector<std::string>{"x", "member-pass", std::string(15, 'p'), std::string(16, 'p'), std::string(33, 'p')}) {
            TRijndael c;
            ASSERT_TRUE(c.setKey(keyText).has_value());
            const auto cipher = c.encrypt(text);
            ASSERT_TRUE(cipher.has_value());
#ifdef MAROVEL_TEST_ORACLES
            EXPECT_EQ(*cipher, base64Encode(opensslEcb(keyText, text, true))) << keyText << " / " << text;
#endif
            EXPECT_EQ(c.decrypt(*cipher).value(), text);
        }
    }
}

// A 16-byte password gets a whole padding block: 32 cipher bytes, 44 Base64 characters.
TEST(Rijndael, SixteenBytesGiveFortyFourCharacters)
{
    const auto c = encryptPayPerFilePassword("0123456789abcdef");
    ASSERT_TRUE(c.has_value());
    // 16 text bytes plus a 16-byte pad give 32 cipher bytes; Base64 turns each 3 bytes into 4
    // characters, rounding up: 11 groups give 44.
    EXPECT_EQ(c->size(), 44u);
    EXPECT_EQ(decryptPayPerFilePassword(*c).value(), "0123456789abcdef");
}

TEST(Rijndael, EmptyTextsAndErrors)
{
    TRijndael c;
    EXPECT_EQ(c.encrypt("x").error().message, "Rijndael: Key not set");
    EXPECT_EQ(c.decrypt("x").error().message, "Rijndael: Key not set");
    // setKey accepts 1 to 255 bytes; both ends of the range are checked, and the 255-byte key is
    // then kept.
    EXPECT_EQ(c.setKey("").error().message, "Rijndael: Key must be between 1 and 255 bytes");
    EXPECT_EQ(c.setKey(std::string(256, 'k')).error().message, "Rijndael: Key must be between 1 and 255 bytes");
    ASSERT_TRUE(c.setKey(std::string(255, 'k')).has_value());
    // Empty input gives an empty result rather than an error.
    EXPECT_EQ(c.encrypt("").value(), "");
    EXPECT_EQ(c.decrypt("").value(), "");
    // 15 decoded bytes; the "=" characters are skipped.
    EXPECT_EQ(c.decrypt(base64Encode(std::string(15, 'a'))).error().message, "Rijndael: Input not valid - too short");
    // wipe drops the key, so the object behaves as before setKey.
    c.wipe();
    EXPECT_EQ(c.encrypt("x").error().message, "Rijndael: Key not set");
}

// The FIPS-197 AES-256 example, both ways, and the refusal of a partial block.
TEST(Aes256, PublishedVectorAndWholeBlocks)
{
    Aes256Key key{};
    // Key bytes run 0, 1, 2 and so on up to 31.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = std::uint8_t(i);
    const std::string plain("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
    const std::string cipher("\x8e\xa2\xb7\xca\x51\x67\x45\xbf\xea\xfc\x49\x90\x4b\x49\x60\x89", 16);
    EXPECT_EQ(aes256Ecb(key, plain, true).value(), cipher);
    EXPECT_EQ(aes256Ecb(key, cipher, false).value(), plain);
    EXPECT_EQ(aes256Ecb(key, "", true).value(), "");
    // 17 bytes is not a whole number of blocks, so the block function refuses it.
    EXPECT_FALSE(aes256Ecb(key, std::string(17, 'x'), true).has_value());
}

// A deciphered last byte outside 1..16 is no pad length: the result is empty.
TEST(Rijndael, LastByteOutsidePadRangeGivesEmptyResult)
{
    TRijndael c;
    ASSERT_TRUE(c.setKey("key").has_value());
    Aes256Key key{};
    // The text "key" folds into this key, the same one that setKey("key") uses.
    key[0] = 'k', key[1] = 'e', key[2] = 'y';
    // aes256Ecb adds no padding, so each built block is exactly the last block that decrypt
    // deciphers.
    const auto cipherOf = [&key](const std::string& block) { return base64Encode(aes256Ecb(key, block, true).value()); };
    // Last bytes 0, 17 and 255 lie outside 1..16, so each deciphered result is empty.
    for (char last : {'\0', char(17), char(0xFF)}) {
        const std::string block = std::string(15, 'q') + last;
        EXPECT_EQ(c.decrypt(cipherOf(block)).value(), "") << int(last);
    }
    // Four bytes of value 4 are a valid pad, so decryption strips them and leaves the 12 'q'
    // bytes.
    const std::string padded = std::string(12, 'q') + std::string(4, '\x04');
    EXPECT_EQ(c.decrypt(cipherOf(padded)).value(), std::string(12, 'q'));
}

}  // namespace
}  // namespace marovel
