#pragma once

// Splitting lines of fields separated by one character (course tables, saved rankings, the
// server configuration). The fixed-width race-day records are cut by position instead.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TArrStr = std::shared_ptr<const std::vector<std::string>>;

class TDivide {
public:
    TDivide(std::string_view line, char separator);

    int Count() const { return static_cast<int>(fields_->size()); }
    // A shared reference that stays valid after this object is gone.
    TArrStr Fields() const { return fields_; }

private:
    TArrStr fields_;
};

// The field at a zero-based index after the clean-up rules (",," collapsed for commas, ends
// trimmed); an index past the last field gives the last field.
std::string PickField(std::string_view separator, std::string_view line, int index);
