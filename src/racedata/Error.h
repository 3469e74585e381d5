#pragma once

#include <expected>
#include <string>
#include <system_error>

namespace marovel {

// What went wrong, for callers that react differently (the message is what the user sees).
enum class ErrorCode {
    Io,               // a file could not be read or written
    BadValue,         // a value read with a strict conversion is not a number
    BadCourseTable,   // a course table line is malformed
    NotDataArchive,   // an archive holds none of the race-day files
    Extraction,       // an archive could not be extracted
    Cancelled,        // the user stopped the operation
    Network,          // a transfer failed
    Other,
};

// A failure at a module boundary: a code for the program and the exact Japanese message that
// the front end shows (message box or standard error).
struct Error {
    ErrorCode code = ErrorCode::Other;
    std::string message;  // UTF-8
    std::error_code cause{};  // the system's error behind an Io failure, when there is one
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorCode code, std::string message, std::error_code cause = {})
{
    return std::unexpected(Error{code, std::move(message), cause});
}

}  // namespace marovel
