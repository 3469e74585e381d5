#pragma once

// The flat-rate download window's client: one per window, its user name and password set once
// (the deciphered server credentials) and used for every file.

#include "download/HttpClient.h"

#include <filesystem>
#include <string>

namespace marovel {

class FlatRateClient {
public:
    FlatRateClient() = default;
    FlatRateClient(std::string user, std::string password, TransferOptions options = {})
        : user_(std::move(user)), password_(std::move(password)), options_(std::move(options))
    {
    }
    void setCredentials(std::string user, std::string password)
    {
        user_ = std::move(user);
        password_ = std::move(password);
    }
    void setOptions(TransferOptions options) { options_ = std::move(options); }

    // GET with basic authentication, keep-alive and redirects, through the environment's proxy; a
    // final status of 300 or more fails. The file is replaced only when the whole body arrived.
    // A local name that is one of the service's data files is fetched as an archive (the archive
    // cap and header check), any other (the configuration) as a text.
    HttpResult FetchToFile(const std::string& address, const std::filesystem::path& localPath,
                           TransferProgress progress = {}) const;
    HttpResult FetchToFile(const std::string& address, const std::filesystem::path& localPath, TransferKind kind,
                           TransferProgress progress = {}) const;

private:
    std::string user_;
    std::string password_;
    TransferOptions options_;
};

// received / announced × 100 rounded (halves to even), 0 when nothing was announced, at most 100.
int ProgressPercent(std::uint64_t received, std::uint64_t announced);

} // namespace marovel
