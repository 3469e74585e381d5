/*
 * Implements the shell's window-free rules as pure functions of their arguments; none keeps state,
 * so they can be called in any order.
 */
#include "ui/ShellRules.h"

#include <charconv>

namespace marovel::shell {

std::optional<int> previousRace(int currentRace)
{
    if (currentRace <= 0)
        return std::nullopt;
    return currentRace - 1;
}

std::optional<int> nextRace(int currentRace, int raceCount)
{
    // Gives nothing at the last race (raceCount − 1) and for any race when raceCount is 0.
    if (currentRace + 1 < raceCount)
        return currentRace + 1;
    return std::nullopt;
}

int parseIntSetting(std::string_view text, int fallback)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars rejects a leading '+', so it is dropped here: " +42 " reads as 42, while "4x", an
    // empty text or an overflowing one gives the fallback.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return fallback;
    return value;
}

bool parseBoolSetting(std::string_view text, bool fallback)
{
    // Any nonzero number is true, so "2" is true, and unreadable text gives the fallback.
    return parseIntSetting(text, fallback ? 1 : 0) != 0;
}

int restoredHeight(int storedHeight, int storedHeight2)
{
    return storedHeight < 100 ? storedHeight2 : storedHeight;
}

int centredOrigin(int screenExtent, int windowExtent)
{
    // Each extent is halved before subtracting: 1365 and 690 give 682 − 345 = 337.
    return screenExtent / 2 - windowExtent / 2;
}

bool isImportableDrop(std::string_view fileName)
{
    const auto name = fileName.substr(fileName.find_last_of("/\\") + 1);  // npos + 1 is 0
    const auto dot = name.rfind('.');
    // Requires a name before the dot and matches case-sensitively, so ".lzh" alone and "a.LZH" are
    // refused.
    return dot != std::string_view::npos && dot > 0 && name.substr(dot) == ".lzh";
}

int nextFadeOpacity(int opacity)
{
    // Steps by 20 and caps at 255: 220 gives 240, and 240 gives 255.
    return opacity < 235 ? opacity + 20 : 255;
}

}  // namespace marovel::shell
