/*
 * Sends every flat-rate fetch as a basic-auth request to HttpFetchFile, using the client's stored
 * credentials and options, and turns byte counts into a gauge percentage.
 */
#include "download/FlatRateTransfer.h"

#include <algorithm>
#include <cmath>

namespace marovel {

HttpResult FlatRateClient::FetchToFile(const std::string& address, const std::filesystem::path& localPath,
                                       TransferProgress progress) const
{
    // The kind follows from the local file name, so a recognised data file is fetched as an
    // archive.
    return FetchToFile(address, localPath, TransferKindOf(localPath), std::move(progress));
}

HttpResult FlatRateClient::FetchToFile(const std::string& address, const std::filesystem::path& localPath,
                                       TransferKind kind, TransferProgress progress) const
{
    HttpRequest req;
    req.address = address;
    req.basicAuth = true;
    req.user = user_;
    req.password = password_;
    req.options = options_;
    req.progress = std::move(progress);
    req.kind = kind;
    return HttpFetchFile(req, localPath);
}

int ProgressPercent(std::uint64_t received, std::uint64_t announced)
{
    if (announced == 0)
        return 0;
    // Halves go to the even neighbour, as the gauges of the original program rounded.
    const double ratio = static_cast<double>(received) / static_cast<double>(announced) * 100.0;
    // Example: 1 of 8 is 12.5 and rounds to 12, while 3 of 8 is 37.5 and rounds to 38. More
    // received than announced is held at 100.
    return std::clamp(static_cast<int>(std::nearbyint(ratio)), 0, 100);
}

} // namespace marovel
