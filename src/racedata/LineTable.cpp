#include "racedata/LineTable.h"

#include "racedata/FileIo.h"

#include <algorithm>

namespace marovel {

void LineTable::set(std::size_t i, std::string_view text)
{
    auto own = std::make_shared<const std::string>(text);
    lines_.at(i) = *own;
    owners_[i] = std::move(own);
}

LineTable::Stored LineTable::storeFront(std::string bytes)
{
    // The views are taken from the shared copy: a short string moved elsewhere would move its bytes.
    const auto buffer = std::make_shared<const std::string>(std::move(bytes));
    const std::vector<std::string_view> lines = splitLines(*buffer);
    const std::size_t kept = std::min(lines.size(), lines_.size());
    std::copy_n(lines.begin(), kept, lines_.begin());
    std::fill_n(owners_.begin(), kept, buffer);
    return {static_cast<int>(kept), static_cast<int>(lines.size() - kept)};
}

}  // namespace marovel
