#pragma once

// The settings cipher: secrets of the service account (key 1) and the service's own built-in
// values (key 2) are kept as Base64 text of AES-256 in 8-bit cipher feedback, keyed by the
// HAVAL-256/5 digest of a pass phrase. Texts are UTF-8 here and enciphered as their CP932 bytes,
// as every copy of the program stores them; deciphered bytes are always read as CP932. (Guessing
// UTF-8 for bytes that happen to be valid UTF-8 would misread some CP932 texts: half-width
// "ﾃｧ" is the UTF-8 of "ç".)

#include <string>
#include <string_view>

namespace marovel {

enum class SettingKey { User = 1, BuiltIn = 2 };

// An empty text gives an empty result. Never fails.
std::string EncryptSetting(std::string_view text, SettingKey key);
// A text made with another key (or not Base64) gives meaningless text, as the stored value
// of another installation would; nothing reports it.
std::string DecryptSetting(std::string_view cipherText, SettingKey key);

// Base64 in the standard alphabet with "=" padding and no line breaks.
std::string base64Encode(std::string_view bytes);
// Characters outside the alphabet ("=" and line breaks among them) are skipped.
std::string base64Decode(std::string_view text);

}  // namespace marovel
