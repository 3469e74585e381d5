#pragma once

// The one HTTP client of the program, on libcurl. Both download paths (the flat-rate files and the
// pay-per-file purchases) build a request and hand it here. A transfer blocks its caller; a window
// runs it off its user-interface thread and learns of progress, and stops it, through the
// progress callback.

#include "racedata/Error.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace marovel {

// Bytes received so far and the size the response announced (0 when it announced none).
// Returning false stops the transfer, which then fails with ErrorCode::Cancelled.
using TransferProgress = std::function<bool(std::uint64_t received, std::uint64_t announced)>;

struct ProxySettings {
    std::string address; // host name or address; empty: no proxy
    int port = 0;
    std::string user; // sent only when both user and password are given
    std::string password;
};

// What every transfer of the program shares: how long to wait and whom to trust.
struct TransferOptions {
    std::chrono::milliseconds connectTimeout{30000};
    // A server that sends nothing for this long ends the transfer, so a hung server never hangs us.
    std::chrono::milliseconds idleTimeout{30000};
    // A CA certificate file trusted besides the system's (the local data service's own CA).
    std::filesystem::path extraCaFile;
};

struct HttpRequest {
    enum class Method { Get, EmptyPost };

    std::string address;
    Method method = Method::Get;
    bool http10 = false;
    bool basicAuth = false;
    std::string user;
    std::string password;
    // nullopt: the environment's proxy settings (the system's own); a value with an empty address:
    // no proxy at all.
    std::optional<ProxySettings> proxy;
    std::string accept; // empty: the client's default
    bool cookies = false;
    TransferOptions options;
    TransferProgress progress;
};

struct HttpResult {
    long status = 0; // the final response's status, 0 when none arrived
    std::optional<Error> error;
    explicit operator bool() const { return !error; }
};

// Fetches into memory. A final status of 300 or more is a failure (the body is still kept).
HttpResult HttpFetchText(const HttpRequest& request, std::string& body);

// Fetches into a temporary file in the target's folder and renames it over the target only when
// the whole body arrived: a failed or cancelled transfer leaves an earlier file untouched and no
// partial file behind.
HttpResult HttpFetchFile(const HttpRequest& request, const std::filesystem::path& target);

// The address without "user:password@", for messages: an address as libcurl reports it after a
// redirect carries the credentials.
std::string RedactAddress(std::string_view address);

} // namespace marovel
