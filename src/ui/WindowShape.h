#pragma once

// The outline of a picture as one-pixel-high rectangles: the runs of pixels that are not the
// picture's transparent colour, row by row from the top, left to right.

#include <cstdint>
#include <span>
#include <vector>

namespace marovel::ui {

struct ShapeRect {
    int left = 0;
    int top = 0;
    int right = 0;   // one past the run's last pixel
    int bottom = 0;  // top + 1
    bool operator==(const ShapeRect&) const = default;
};

// transparent holds width * height flags, row-major; true marks the transparent colour.
std::vector<ShapeRect> opaqueRuns(int width, int height, std::span<const std::uint8_t> transparent);

}  // namespace marovel::ui
