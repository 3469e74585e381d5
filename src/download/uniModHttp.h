#pragma once

// The pay-per-file transfers (TmodHttp): one client per request, the proxy of the options window,
// cookies, "text/html, */*", HTTP/1.0 and an empty POST for @nifty.

#include "download/HttpClient.h"

#include <filesystem>
#include <string>

namespace marovel {

inline constexpr const char* kProviderBiglobe = "BIGLOBE";
inline constexpr const char* kProviderNifty = "@nifty";

// What the pay-per-file transfers take from the options (the proxy lives in memory only).
struct PayPerFileSettings {
    ProxySettings proxy;
    TransferOptions options;
};

// The request both transfers start from: HTTP/1.0 for @nifty, the proxy when its trimmed address
// is set (with credentials when both trimmed ID and password are set), redirects, cookies.
HttpRequest PayPerFileRequest(const std::string& provider, const std::string& address,
                              const PayPerFileSettings& settings);

// GET with basic authentication only when user and password are both given. The body in lines
// ending in CR LF, or, when the server answered with a failure status, that status as decimal
// text; a transfer that failed otherwise (no answer, cut, too large, cancelled) gives "0", so
// that a broken answer never reads as a status.
std::string PayPerFileGetText(const std::string& provider, const std::string& user, const std::string& address,
                              const std::string& password, const PayPerFileSettings& settings);
// The same, with the transfer's result for its reason.
std::string PayPerFileGetText(const std::string& provider, const std::string& user, const std::string& address,
                              const std::string& password, const PayPerFileSettings& settings, HttpResult& result,
                              TransferProgress progress = {});

// Fetches the file: an empty POST for @nifty, a GET otherwise, always with basic authentication
// (empty user and password included). The earlier file of that name survives a failure. The kind
// follows the local name (TransferKindOf) unless given.
HttpResult PayPerFileGet(const std::string& provider, const std::string& user, const std::filesystem::path& localPath,
                         const std::string& address, const std::string& password, const PayPerFileSettings& settings,
                         TransferProgress progress = {});
HttpResult PayPerFileGet(const std::string& provider, const std::string& user, const std::filesystem::path& localPath,
                         const std::string& address, const std::string& password, const PayPerFileSettings& settings,
                         TransferKind kind, TransferProgress progress = {});

// Lines ending in CR LF whatever the server sent (bare LF, bare CR or CR LF).
std::string NormaliseLineEnds(std::string_view text);

} // namespace marovel
