#pragma once

// What the history commands of marovel-cli share.

#include <CLI/CLI.hpp>

#include <chrono>
#include <string>

namespace marovel::cli {

// Accepts a date of the calendar written YYYY-MM-DD (a bad one is a usage error, exit status 2):
// 2026-13-45 would otherwise sort among the dates and quietly select nothing.
inline CLI::Validator IsoDateValidator()
{
    return CLI::Validator(
        [](std::string& text) {
            bool ok = text.size() == 10;
            for (size_t i = 0; ok && i < text.size(); ++i)
                ok = i == 4 || i == 7 ? text[i] == '-' : text[i] >= '0' && text[i] <= '9';
            if (ok) {
                const std::chrono::year_month_day date{
                    std::chrono::year(std::stoi(text.substr(0, 4))),
                    std::chrono::month(static_cast<unsigned>(std::stoi(text.substr(5, 2)))),
                    std::chrono::day(static_cast<unsigned>(std::stoi(text.substr(8, 2))))};
                ok = date.ok();
            }
            return ok ? std::string() : "not a date YYYY-MM-DD: " + text;
        },
        "YYYY-MM-DD");
}

}  // namespace marovel::cli
