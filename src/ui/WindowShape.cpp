/*
 * Scans a row-major grid of transparency flags and turns each unbroken horizontal stretch of zero
 * flags into a rectangle one row high, emitted row by row from the top and left to right within
 * each row.
 */
#include "ui/WindowShape.h"

namespace marovel::ui {

std::vector<ShapeRect> opaqueRuns(int width, int height, std::span<const std::uint8_t> transparent)
{
    std::vector<ShapeRect> runs;
    // An empty grid, or a span with fewer flags than width * height, gives no runs at all.
    if (width <= 0 || height <= 0 || transparent.size() < static_cast<std::size_t>(width) * height)
        return runs;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = transparent.data() + static_cast<std::size_t>(y) * width;
        int x = 0;
        while (x < width) {
            if (row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && !row[x])
                ++x;
            runs.push_back({start, y, x, y + 1});
        }
    }
    return runs;
}

}  // namespace marovel::ui
