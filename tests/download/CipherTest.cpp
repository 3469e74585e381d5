#include "download/Cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marovel {
namespace {

TEST(SettingCipher, EmptyTextStaysEmptyBothWays)
{
    EXPECT_EQ(EncryptSetting("", SettingKey::User), "");
    EXPECT_EQ(DecryptSetting("", SettingKey::User), "");
}

// Stream cipher: n plain bytes give 4 * ceil(n / 3) Base64 characters.
TEST(SettingCipher, LengthsFollowTheByteCount)
{
    const std::string five = EncryptSetting("abcde", SettingKey::User);
    EXPECT_EQ(five.size(), 8u);
    EXPECT_EQ(five.back(), '=');
    const std::string six = EncryptSetting("abcdef", SettingKey::User);
    EXPECT_EQ(six.size(), 8u);
    EXPECT_EQ(six.find('='), std::string::npos);
    // Japanese text counts its CP932 bytes: 3 characters, 6 bytes.
    EXPECT_EQ(EncryptSetting("馬券師", SettingKey::User).size(), 8u);
}

TEST(SettingCipher, RoundTripsWithEachKeyAndTheKeysDiffer)
{
    for (const std::string& text : std::vector<std::string>{"p", "member-pass", "1234;5678;9012;3456", "ﾏﾛﾍﾞﾙ競馬", std::string(300, 'x')}) {
        for (auto key : {SettingKey::User, SettingKey::BuiltIn}) {
            const std::string c = EncryptSetting(text, key);
            EXPECT_NE(c, text);
            EXPECT_EQ(DecryptSetting(c, key), text);
        }
        EXPECT_NE(EncryptSetting(text, SettingKey::User), EncryptSetting(text, SettingKey::BuiltIn));
        EXPECT_NE(DecryptSetting(EncryptSetting(text, SettingKey::User), SettingKey::BuiltIn), text);
    }
}

// Cipher feedback: a byte's cipher depends only on the bytes before it.
TEST(SettingCipher, EqualPrefixesGiveEqualCipherPrefixes)
{
    const std::string a = base64Decode(EncryptSetting("secret-one", SettingKey::User));
    const std::string b = base64Decode(EncryptSetting("secret-two", SettingKey::User));
    EXPECT_EQ(a.substr(0, 7), b.substr(0, 7));
    EXPECT_NE(a.substr(7), b.substr(7));
}

// Stored values of key 1 computed outside the program (libmhash's HAVAL for the key, the openssl
// tool's AES-256-CFB8) from the texts' Shift-JIS bytes. Their UTF-8 bytes would give
// "OWb4kmqzsDVb3YIENvsE" and "NUDFjQmJxjZ4x1aCQ3jOumqIOTC1": Japanese text must never be
// enciphered that way, or values stored by other copies of the program would not read back.
struct StoredVector {
    const char* name;
    const char* plain;
    const char* stored;
};

class SettingCipherVectors : public testing::TestWithParam<StoredVector> {};

TEST_P(SettingCipherVectors, EnciphersTheShiftJisBytes)
{
    EXPECT_EQ(EncryptSetting(GetParam().plain, SettingKey::User), GetParam().stored);
    EXPECT_EQ(DecryptSetting(GetParam().stored, SettingKey::User), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingCipherVectors,
    testing::Values(StoredVector{"Ascii", "member-pass", "t1DZzb/mX4Ox6lc="},
                    StoredVector{"FullWidthKatakana", "パスワード", "WZSfAnRmYbqJ7w=="},
                    StoredVector{"HalfWidthKatakanaAndKanji", "ﾏﾛﾍﾞﾙ競馬", "FQ9+TBZHaU6n"}),
    [](const testing::TestParamInfo<StoredVector>& info) { return std::string(info.param.name); });

TEST(Base64, StandardAlphabetAndPadding)
{
    EXPECT_EQ(base64Encode(""), "");
    EXPECT_EQ(base64Encode("f"), "Zg==");
    EXPECT_EQ(base64Encode("fo"), "Zm8=");
    EXPECT_EQ(base64Encode("foo"), "Zm9v");
    EXPECT_EQ(base64Encode("\xfb\xff"), "+/8=");
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(base64Decode("Zg=="), "f");
}

}  // namespace
}  // namespace marovel
