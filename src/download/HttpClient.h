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

// Bytes received so far and the size the response announced (0 when it announced none). A body
// that will not be kept (an answer with a status of 300 or more, a page where an archive belongs)
// is reported as 0 of 0, so that no gauge fills for it. Returning false stops the transfer, which
// then fails with ErrorCode::Cancelled.
using TransferProgress = std::function<bool(std::uint64_t received, std::uint64_t announced)>;

struct ProxySettings {
    std::string address; // host name or address; empty: no proxy
    int port = 0;
    std::string user; // sent only when both user and password are given
    std::string password;
};

// What every transfer of the program shares: how long to wait, how much to take and whom to trust.
struct TransferOptions {
    std::chrono::milliseconds connectTimeout{30000};
    // A server that sends nothing for this long ends the transfer, so a hung server never hangs us.
    std::chrono::milliseconds idleTimeout{30000};
    // A server that trickles (a byte a second never trips the idle limit) ends the transfer when
    // fewer than lowSpeedBytes a second arrive for lowSpeedTime. 1 KB/s is far below any line
    // that can carry the service's files; a minute rides out a short stall.
    std::uint64_t lowSpeedBytes = 1024;
    std::chrono::seconds lowSpeedTime{60};
    // The whole transfer of a text (configuration, check page: a few KB) takes at most this long;
    // files have no such bound (their size and speed are bounded, and the member can cancel).
    std::chrono::milliseconds textDeadline{120000};
    std::chrono::milliseconds fileDeadline{0}; // zero: none
    // Size caps, so that a server cannot fill the memory or the disk. Configurations and pages
    // are a few KB. A race day's archive is well under a megabyte; 128 MB leaves ample room for
    // the service's larger tables (pedigrees of every horse) and still stops a runaway server
    // long before the disk is full.
    std::uint64_t textLimit = std::uint64_t(1) << 20;
    std::uint64_t fileLimit = std::uint64_t(128) << 20;
    // A CA certificate file trusted besides the system's (the local data service's own CA).
    std::filesystem::path extraCaFile;
};

// What a file transfer expects: a text (the configuration: the text cap), a file of any content,
// or an archive (LZH or ZIP: checked by its header before it is kept).
enum class TransferKind { Text, File, Archive };

// Archive for a local name that is one of the service's data files (they are all archives),
// Text for any other (the configurations).
TransferKind TransferKindOf(const std::filesystem::path& localPath);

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
    TransferKind kind = TransferKind::File; // for HttpFetchFile; HttpFetchText is always a text
};

struct HttpResult {
    long status = 0; // the final response's status, 0 when none arrived
    std::optional<Error> error;
    // The failure is the server's own answer: it came whole, with a status of 300 or more (as
    // against no answer, a cut or refused transfer, or one the client ended).
    bool failedByStatus = false;
    explicit operator bool() const { return !error; }
};

// Fetches into memory, at most options.textLimit bytes. A final status of 300 or more is a
// failure (the body is still kept); a transfer that failed otherwise leaves the body empty.
HttpResult HttpFetchText(const HttpRequest& request, std::string& body);

// Fetches into a temporary file in the target's folder and renames it over the target only when
// the whole body arrived (and, for an archive, is one): a failed or cancelled transfer leaves an
// earlier file untouched and no partial file behind. Temporary files left in that folder by
// processes that died are removed first.
HttpResult HttpFetchFile(const HttpRequest& request, const std::filesystem::path& target);

// The temporary file of a transfer: "." + name + ".part" + process id + "_" + counter.
std::filesystem::path PartFileFor(const std::filesystem::path& target);
// Removes the part files and part folders (a stage folder of pages) in folder whose process no
// longer runs; returns how many.
std::size_t RemoveStalePartFiles(const std::filesystem::path& folder);

// True when bytes begin like an LZH ("-lh?-" from the third byte) or a ZIP archive.
bool LooksLikeArchive(std::string_view head);

// The address without "user:password@", for messages: an address as libcurl reports it after a
// redirect carries the credentials.
std::string RedactAddress(std::string_view address);

} // namespace marovel
