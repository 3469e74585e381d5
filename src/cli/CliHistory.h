#pragma once

// What the history commands of marovel-cli share.

#include <CLI/CLI.hpp>

#include <string>

namespace marovel::cli {

// Accepts a date written YYYY-MM-DD (a bad one is a usage error, exit status 2).
inline CLI::Validator IsoDateValidator()
{
    return CLI::Validator(
        [](std::string& text) {
            const bool ok = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                            text.find_first_not_of("0123456789-") == std::string::npos;
            return ok ? std::string() : "not a date YYYY-MM-DD: " + text;
        },
        "YYYY-MM-DD");
}

}  // namespace marovel::cli
