#pragma once

// The application's hint timing: 250 ms before a hint shows, 250 ms before the next one when the
// pointer moves on, and every hint hidden after 8000 ms. Qt's own are 700 ms, a quick 20 ms
// follow-up and about 10 s.

namespace marovel::ui {

inline constexpr int HintPause = 250;
inline constexpr int HintShortPause = 250;
inline constexpr int HintHidePause = 8000;

// Installs the timing on the running application; a second call changes nothing.
void applyHintTimes();

}  // namespace marovel::ui
