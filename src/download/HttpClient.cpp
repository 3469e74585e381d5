#include "download/HttpClient.h"

#include "racedata/FileIo.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

namespace marovel {
namespace fs = std::filesystem;

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Where the body goes and what the callbacks learnt while it came.
struct TransferState {
    std::string* text = nullptr;
    std::ofstream* file = nullptr;
    bool writeFailed = false;
    bool cancelled = false;
    bool timedOut = false;
    const HttpRequest* request = nullptr;
    curl_off_t lastReceived = -1;
    std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& st = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    if (st.text) {
        st.text->append(data, n);
        return n;
    }
    st.file->write(data, static_cast<std::streamsize>(n));
    if (!*st.file) {
        st.writeFailed = true;
        return 0;
    }
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& st = *static_cast<TransferState*>(user);
    const auto clock = std::chrono::steady_clock::now();
    if (now != st.lastReceived) {
        st.lastReceived = now;
        st.lastChange = clock;
    } else if (clock - st.lastChange > st.request->options.idleTimeout) {
        st.timedOut = true;
        return 1;
    }
    if (st.request->progress &&
        !st.request->progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total > 0 ? total : 0))) {
        st.cancelled = true;
        return 1;
    }
    return 0;
}

// Adds the extra CA to the store that libcurl's OpenSSL context already holds, so that the
// system's authorities stay trusted too.
CURLcode addExtraCa(CURL*, void* sslContext, void* user)
{
    const auto& file = *static_cast<const fs::path*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    const int ok = X509_STORE_load_file(store, file.string().c_str());
#else
    const int ok = X509_STORE_load_locations(store, file.string().c_str(), nullptr);
#endif
    return ok == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

std::string describeFailure(CURLcode code, const TransferState& st, long status, const std::string& address)
{
    if (st.timedOut || code == CURLE_OPERATION_TIMEDOUT)
        return "サーバーから応答がないため、転送を中止しました: " + address;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return "サーバーに接続できませんでした: " + address;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return "サーバーの証明書を確認できませんでした: " + address;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return "転送の途中で接続が切れました: " + address;
    case CURLE_TOO_MANY_REDIRECTS:
        return "転送先の指定が多すぎます: " + address;
    case CURLE_OK:
        return "サーバーがエラーを返しました(HTTP " + std::to_string(status) + "): " + address;
    default:
        return std::string("ダウンロードできませんでした(") + curl_easy_strerror(code) + "): " + address;
    }
}

HttpResult perform(const HttpRequest& req, TransferState& st)
{
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return {0, Error{ErrorCode::Network, "ダウンロードを開始できませんでした: " + RedactAddress(req.address)}};
    CURL* h = handle.get();
    st.request = &req;

    curl_easy_setopt(h, CURLOPT_URL, req.address.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.options.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, req.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (req.method == HttpRequest::Method::EmptyPost) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
    }
    if (req.basicAuth) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_USERNAME, req.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, req.password.c_str());
    }
    if (req.proxy) {
        curl_easy_setopt(h, CURLOPT_PROXY, req.proxy->address.c_str()); // "" turns proxies off
        if (!req.proxy->address.empty()) {
            curl_easy_setopt(h, CURLOPT_PROXYTYPE, CURLPROXY_HTTP);
            curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(req.proxy->port));
            if (!req.proxy->user.empty() && !req.proxy->password.empty()) {
                curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, req.proxy->user.c_str());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, req.proxy->password.c_str());
            }
        }
    }
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    if (!req.accept.empty()) {
        headers.reset(curl_slist_append(nullptr, ("Accept: " + req.accept).c_str()));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    }
    if (req.cookies)
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    // Certificate checks stay on; an extra CA is added to, not put in place of, the system's.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!req.options.extraCaFile.empty()) {
        if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addExtraCa) == CURLE_OK)
            curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &req.options.extraCaFile);
        else // a libcurl on another TLS library: the CA file is then the only one trusted
            curl_easy_setopt(h, CURLOPT_CAINFO, req.options.extraCaFile.string().c_str());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &st);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &st);

    const CURLcode code = curl_easy_perform(h);
    HttpResult result;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string address = RedactAddress(effective ? effective : req.address);
    if (st.cancelled)
        result.error = Error{ErrorCode::Cancelled, "ダウンロードを中止しました。"};
    else if (code != CURLE_OK || result.status >= 300 || result.status == 0)
        result.error = Error{ErrorCode::Network, describeFailure(code, st, result.status, address)};
    return result;
}

fs::path temporaryBeside(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000;
    return target.parent_path() /
           ("." + utf8Name(target.filename()) + ".part" + std::to_string(stamp) + "_" + std::to_string(counter++));
}

} // namespace

std::string RedactAddress(std::string_view address)
{
    const auto scheme = address.find("://");
    const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
    const auto end = address.find_first_of("/?#", start);
    const auto authority = address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(address);
    return std::string(address.substr(0, start)) + std::string(address.substr(start + at + 1));
}

HttpResult HttpFetchText(const HttpRequest& request, std::string& body)
{
    body.clear();
    TransferState st;
    st.text = &body;
    return perform(request, st);
}

HttpResult HttpFetchFile(const HttpRequest& request, const fs::path& target)
{
    const fs::path temp = temporaryBeside(target);
    HttpResult result;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return {0, Error{ErrorCode::Io, writeErrorMessage(target)}};
        TransferState st;
        st.file = &out;
        result = perform(request, st);
        if (st.writeFailed)
            result.error = Error{ErrorCode::Io, writeErrorMessage(target)};
        out.close();
        if (!result.error && !out)
            result.error = Error{ErrorCode::Io, writeErrorMessage(target)};
    }
    if (!result.error) {
        if (auto moved = replaceFile(temp, target); !moved)
            result.error = moved.error();
    }
    if (result.error) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return result;
}

} // namespace marovel
