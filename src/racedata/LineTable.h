#pragma once

// The record lines of one race-day file, held as views into whole-file buffers that the table
// owns: a file is read into one buffer and its lines are never copied one by one. Buffers are
// shared and never change, so a copy or a move of a table (and of the race day) keeps every view
// valid, and a buffer lives as long as one line still points into it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

class LineTable {
public:
    explicit LineTable(std::size_t capacity = 0) : lines_(capacity), owners_(capacity) {}

    std::size_t size() const { return lines_.size(); }
    std::string_view operator[](std::size_t i) const { return lines_[i]; }
    auto begin() const { return lines_.cbegin(); }
    auto end() const { return lines_.cend(); }

    // Line i becomes its own copy of TEXT.
    void set(std::size_t i, std::string_view text);

    struct Stored {
        int kept = 0;
        int dropped = 0;  // lines beyond the capacity
    };
    // The lines of a file's BYTES (split at CR LF, CR or LF) become the first lines of the table;
    // the lines after them keep what they held.
    Stored storeFront(std::string bytes);

private:
    std::vector<std::string_view> lines_;
    std::vector<std::shared_ptr<const std::string>> owners_;  // the buffer line i points into
};

}  // namespace marovel
