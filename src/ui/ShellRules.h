#pragma once

// The shell's rules that need no window: race stepping, window fitting, stored-value parsing,
// the rolled-up height, the drop filter and the version window's fade. Plain values in and out.

#include <optional>
#include <string_view>

namespace marovel::shell {

// The race to show for "previous" / "next", or nothing when the system beeps instead.
std::optional<int> previousRace(int currentRace);
std::optional<int> nextRace(int currentRace, int raceCount);

inline constexpr int DefaultWidth = 690;
inline constexpr int DefaultHeight = 700;

// Stored values are strings: a missing or non-numeric text reads as the default.
int parseIntSetting(std::string_view text, int fallback);
bool parseBoolSetting(std::string_view text, bool fallback);

// A height below 100 is the rolled-up window; the remembered full height is used instead.
int restoredHeight(int storedHeight, int storedHeight2);

// Default position: centred, with integer division of the screen and the window size.
int centredOrigin(int screenExtent, int windowExtent);

// A dropped file is imported only when its extension is exactly ".lzh".
bool isImportableDrop(std::string_view fileName);

// One tick of the version window's fade-in: 20, 40, ..., 240, then 255.
int nextFadeOpacity(int opacity);

}  // namespace marovel::shell
