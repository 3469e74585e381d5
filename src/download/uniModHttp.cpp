/*
 * Builds the pay-per-file HTTP requests from the options and runs them through HttpFetchText and
 * HttpFetchFile. PayPerFileRequest sets the shared fields and the proxy. The text fetch adds basic
 * authentication only when both credentials are given, and turns the body into CR LF lines or a
 * failure into status text. The file fetch always authenticates and uses an empty POST for
 * kProviderNifty. The shorter overloads supply a discarded result, or the transfer kind taken from
 * the local name.
 */
#include "download/uniModHttp.h"

#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

namespace marovel {

HttpRequest PayPerFileRequest(const std::string& provider, const std::string& address,
                              const PayPerFileSettings& settings)
{
    HttpRequest req;
    req.address = address;
    req.http10 = provider == kProviderNifty;
    req.accept = "text/html, */*";
    req.cookies = true;
    req.options = settings.options;
    // Without a proxy in the options the transfer goes direct, whatever the environment says.
    ProxySettings proxy;
    // Only a nonempty address after trimming brings in the port and credentials.
    proxy.address = trimText(settings.proxy.address);
    if (!proxy.address.empty()) {
        proxy.port = settings.proxy.port;
        const auto user = trimText(settings.proxy.user);
        const auto password = trimText(settings.proxy.password);
        // A user without a password, or a password without a user, sends the proxy no credentials.
        if (!user.empty() && !password.empty()) {
            proxy.user = user;
            proxy.password = password;
        }
    }
    req.proxy = proxy;
    return req;
}

std::string NormaliseLineEnds(std::string_view text)
{
    std::string out;
    // About one extra byte is reserved per 16 for the added CRs.
    out.reserve(text.size() + text.size() / 16);
    // Every line that splitLines yields gets CR LF appended, the last one included.
    for (const auto line : splitLines(text)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string PayPerFileGetText(const std::string& provider, const std::string& user, const std::string& address,
                              const std::string& password, const PayPerFileSettings& settings)
{
    HttpResult ignored;
    return PayPerFileGetText(provider, user, address, password, settings, ignored);
}

std::string PayPerFileGetText(const std::string& provider, const std::string& user, const std::string& address,
                              const std::string& password, const PayPerFileSettings& settings, HttpResult& result,
                              TransferProgress progress)
{
    auto req = PayPerFileRequest(provider, address, settings);
    // The user and password are copied into the request even when basicAuth is off.
    req.basicAuth = !user.empty() && !password.empty();
    req.user = user;
    req.password = password;
    req.progress = std::move(progress);
    std::string body;
    result = HttpFetchText(req, body);
    if (!result)
        return std::to_string(result.failedByStatus ? result.status : 0) + "\r\n";
    return NormaliseLineEnds(body);
}

HttpResult PayPerFileGet(const std::string& provider, const std::string& user, const std::filesystem::path& localPath,
                         const std::string& address, const std::string& password, const PayPerFileSettings& settings,
                         TransferProgress progress)
{
    return PayPerFileGet(provider, user, localPath, address, password, settings, TransferKindOf(localPath),
                         std::move(progress));
}

HttpResult PayPerFileGet(const std::string& provider, const std::string& user, const std::filesystem::path& localPath,
                         const std::string& address, const std::string& password, const PayPerFileSettings& settings,
                         TransferKind kind, TransferProgress progress)
{
    auto req = PayPerFileRequest(provider, address, settings);
    req.basicAuth = true; // empty user and password included
    req.user = user;
    req.password = password;
    // Every other provider keeps the request's default method.
    if (provider == kProviderNifty)
        req.method = HttpRequest::Method::EmptyPost;
    req.progress = std::move(progress);
    req.kind = kind;
    return HttpFetchFile(req, localPath);
}

} // namespace marovel
