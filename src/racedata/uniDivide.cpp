#include "racedata/uniDivide.h"

#include <algorithm>

namespace {

// A field ends at the separator or at a NUL byte, whichever comes first.
std::size_t fieldEnd(std::string_view line, std::size_t from, char separator)
{
    const auto it = std::find_if(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(),
                                 [separator](char c) { return c == separator || c == '\0'; });
    return static_cast<std::size_t>(it - line.begin());
}

bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TDivide::TDivide(std::string_view line, char separator)
{
    auto fields = std::make_shared<std::vector<std::string>>();
    // Every separator (or NUL) closes a field, so n separators give n + 1 fields.
    for (std::size_t pos = 0; pos <= line.size();) {
        const std::size_t end = fieldEnd(line, pos, separator);
        fields->emplace_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    fields_ = std::move(fields);
}

std::string PickField(std::string_view separator, std::string_view line, int index)
{
    std::string text(line);
    if (separator == ",") {
        // Empty fields do not count: runs of commas collapse into one.
        for (auto at = text.find(",,"); at != std::string::npos; at = text.find(",,", at))
            text.erase(at, 1);
    }
    const auto first = std::find_if_not(text.begin(), text.end(), isTrimmed);
    const auto last = std::find_if_not(text.rbegin(), std::string::reverse_iterator(first), isTrimmed).base();
    std::string_view rest(first, last);
    std::string_view field;
    for (int i = 0; i <= index; ++i) {
        const auto at = separator.empty() ? std::string_view::npos : rest.find(separator);
        if (at == std::string_view::npos) {
            field = rest;
            continue;
        }
        field = rest.substr(0, at);
        rest.remove_prefix(at + separator.size());
    }
    return std::string(field);
}
