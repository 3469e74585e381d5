#pragma once

// The account page of the options window without its widgets: which credential fields a
// provider needs, the note shown under them, and the card-number text split into its groups.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marovel {

// The options window offers the first six providers and the first two courses; a stored
// provider or course beyond them is still honoured everywhere else.
inline constexpr int OfferedProviderCount = 6;
inline constexpr int OfferedCourseCount = 2;

struct ProviderFormRule {
    bool cardFields;      // the four card-number fields instead of user ID and password
    bool idEnabled;       // user ID and password can be edited (when shown)
    std::string_view note;
    int noteTop;          // of the note, in pixels from the page top
};

// By the provider's name as the list shows it; any name not listed gets the user-ID rule.
ProviderFormRule providerFormRule(std::string_view providerName);

using CardNumbers = std::array<std::string, 4>;

// The stored card-number text split at ";"; only a text of exactly four fields gives groups.
std::optional<CardNumbers> splitCardNumbers(std::string_view text);
// Always four fields, empty ones included.
std::string joinCardNumbers(const CardNumbers& groups);

}  // namespace marovel
