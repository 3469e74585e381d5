#pragma once

// The windows name the Windows Japanese fonts ＭＳ ゴシック (fixed pitch: the grid's cells line
// up by it) and ＭＳ Ｐゴシック (proportional). This maps those names to the fonts the system has.

namespace marovel::ui {

// Before the first window is made.
void substituteFormFonts();

}  // namespace marovel::ui
