/*
 * Runs HTTP and HTTPS requests through libcurl, writing the body into a string or a file.
 * HttpFetchText and HttpFetchFile each prepare a TransferState with a byte cap and a deadline.
 * perform then configures a curl handle whose write and progress callbacks share that state, and
 * afterwards the flags those callbacks set choose the message in describeFailure. HttpFetchFile
 * writes into a part file named by process id and counter, checks an archive's first bytes and
 * only then replaces the target. Before that, it sweeps part files left by processes no longer
 * running.
 */
#include "download/HttpClient.h"

#include "download/DataFileKind.h"
#include "racedata/FileIo.h"
#include "racedata/OwnerProcess.h"

#include <curl/curl.h>
#ifndef _WIN32
#include <openssl/ssl.h>
#include <openssl/x509.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace marovel {
namespace fs = std::filesystem;

namespace {

// curl_global_init must run once before any handle is made, and call_once makes concurrent first
// callers wait for that one call.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters let unique_ptr release the handle, header list and file on every return path.
struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle createFile(const fs::path& path)
{
#ifdef _WIN32
    // _wfopen takes the wide path, so names outside the current code page still open.
    return FileHandle(_wfopen(path.c_str(), L"wb"));
#else
    return FileHandle(std::fopen(path.c_str(), "wb"));
#endif
}

// Where the body goes and what the callbacks learnt while it came.
struct TransferState {
    // Only one of text and file is set: text by HttpFetchText, file by HttpFetchFile. onBody
    // appends to whichever is set.
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    std::error_code writeError;
    bool cancelled = false;
    bool timedOut = false;
    bool deadlinePassed = false;
    bool tooLarge = false;
    // The byte cap for the body, checked in onBody and also passed to libcurl as the maximum file
    // size.
    std::uint64_t limit = 0;
    // Zero means no overall deadline, since onProgress tests count() > 0.
    std::chrono::milliseconds deadline{0};
    std::uint64_t received = 0;
    std::string head; // the first bytes, to recognise an archive
    const HttpRequest* request = nullptr;
    CURL* handle = nullptr;
    // Starts at -1 so the first progress call, even one reporting 0 bytes, counts as a change and
    // starts the idle clock.
    curl_off_t lastReceived = -1;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastChange = start;
};

// Eight bytes cover both signatures LooksLikeArchive tests: 7 bytes for the LHA form and 4 for
// ZIP.
constexpr size_t kHeadBytes = 8;

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& st = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    // Counted here too: the size cap of libcurl holds only for a size the server announced.
    if (n > st.limit - st.received) {
        st.tooLarge = true;
        return 0;
    }
    st.received += n;
    if (st.head.size() < kHeadBytes)
        st.head.append(data, std::min(n, kHeadBytes - st.head.size()));
    if (st.text) {
        st.text->append(data, n);
        return n;
    }
    // errno is cleared first so that the error read after a failed fwrite belongs to this write.
    errno = 0;
    if (std::fwrite(data, 1, n, st.file) != n) {
        st.writeError = lastSystemError();
        return 0;
    }
    return n;
}

// A body that will not be kept is no progress: the server's answer with a status of 300 or more
// (an error page, a redirect's page), or what plainly is no archive where an archive belongs.
bool bodyRefused(const TransferState& st)
{
    // Called while the transfer runs, so during redirects this can be the status of an
    // intermediate response.
    long status = 0;
    curl_easy_getinfo(st.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300)
        return true;
    // All eight head bytes must have arrived before the body is judged, so the first few bytes
    // still count as progress.
    return !st.text && st.request->kind == TransferKind::Archive && st.head.size() >= kHeadBytes &&
           !LooksLikeArchive(st.head);
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& st = *static_cast<TransferState*>(user);
    const auto clock = std::chrono::steady_clock::now();
    // The idle clock restarts whenever the received count moves. Only a count that stays unchanged
    // for longer than idleTimeout stops the transfer.
    if (now != st.lastReceived) {
        st.lastReceived = now;
        st.lastChange = clock;
    } else if (clock - st.lastChange > st.request->options.idleTimeout) {
        st.timedOut = true;
        // A nonzero return makes libcurl abort the transfer, and the flag tells describeFailure
        // why.
        return 1;
    }
    if (st.deadline.count() > 0 && clock - st.start > st.deadline) {
        st.deadlinePassed = true;
        return 1;
    }
    // bodyRefused is asked only when a progress callback exists. A refused body is reported as 0
    // of 0, so a gauge never counts an error page's bytes.
    const bool refused = st.request->progress && bodyRefused(st);
    const auto received = refused ? std::uint64_t(0) : static_cast<std::uint64_t>(now);
    const auto announced = refused || total <= 0 ? std::uint64_t(0) : static_cast<std::uint64_t>(total);
    // A progress callback returning false is the caller's cancel.
    if (st.request->progress && !st.request->progress(received, announced)) {
        st.cancelled = true;
        return 1;
    }
    return 0;
}

std::string sizeText(std::uint64_t bytes)
{
    // Uses the largest unit that divides exactly: 2097152 gives "2 MB", 2048 gives "2 KB", and
    // 1536 stays "1536 バイト".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " バイト";
}

#ifndef _WIN32
// Adds the extra CA to the store that libcurl's OpenSSL context already holds, so that the
// system's authorities stay trusted too.
CURLcode addExtraCa(CURL*, void* sslContext, void* user)
{
    const auto& file = *static_cast<const fs::path*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    // OpenSSL 3 offers a file-only loader, while older versions use the locations call with no
    // directory.
    const int ok = X509_STORE_load_file(store, file.string().c_str());
#else
    const int ok = X509_STORE_load_locations(store, file.string().c_str(), nullptr);
#endif
    // A nonzero result makes libcurl give up the connection with CURLE_SSL_CACERT_BADFILE, which
    // describeFailure reports as a certificate problem.
    return ok == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}
#endif

std::string describeFailure(CURLcode code, const TransferState& st, long status, bool connected,
                            const std::string& address)
{
    // The callback flags are tested first. An abort from onProgress or onBody gives libcurl's
    // generic abort or write-error code, which alone would fall to the default text.
    if (st.timedOut)
        return "サーバーから応答がないため、転送を中止しました: " + address;
    if (st.deadlinePassed)
        return "転送に時間がかかりすぎたため、中止しました: " + address;
    // Both the byte count in onBody and libcurl's check of an announced size lead here, with the
    // cap shown through sizeText.
    if (st.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "サーバーから届いたデータが大きすぎるため、転送を中止しました(上限 " + sizeText(st.limit) +
               "): " + address;
    if (code == CURLE_OPERATION_TIMEDOUT) {
        if (!connected)
            return "サーバーに接続できませんでした: " + address;
        // Only the low-speed limit ends a connected transfer with this code.
        return st.received == 0 ? "サーバーから応答がないため、転送を中止しました: " + address
                                : "サーバーからの転送が遅すぎるため、中止しました: " + address;
    }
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
    // CURLE_OK reaches this switch only for a status of 300 or more, or for no status at all.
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
    // The address is redacted before it goes into any message.
    if (!handle)
        return {0, Error{ErrorCode::Network, "ダウンロードを開始できませんでした: " + RedactAddress(req.address)}};
    CURL* h = handle.get();
    // The callbacks read the request and handle through the state, so both are set before the
    // transfer starts.
    st.request = &req;
    st.handle = h;

    curl_easy_setopt(h, CURLOPT_URL, req.address.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    // Only HTTP and HTTPS are allowed, both for the first request and for every redirect target.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    // libcurl then uses no signals, which it needs when transfers run on threads other than the
    // main one.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    // Redirects are followed up to 15 times, and one more gives CURLE_TOO_MANY_REDIRECTS.
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.options.connectTimeout.count()));
    // The low-speed limit is set only when both its byte rate and its time are positive.
    if (req.options.lowSpeedBytes > 0 && req.options.lowSpeedTime.count() > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(req.options.lowSpeedBytes));
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(req.options.lowSpeedTime.count()));
    }
    // libcurl applies this only to a size the server announces, so onBody enforces the same cap on
    // the bytes actually received.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(st.limit));
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, req.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (req.method == HttpRequest::Method::EmptyPost) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // An empty body of size 0, so the POST carries no data.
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
            // Proxy credentials are used only when both a user and a password are set.
            if (!req.proxy->user.empty() && !req.proxy->password.empty()) {
                curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, req.proxy->user.c_str());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, req.proxy->password.c_str());
            }
        }
    }
    // Declared at function scope so that the header list stays alive through curl_easy_perform.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    if (!req.accept.empty()) {
        headers.reset(curl_slist_append(nullptr, ("Accept: " + req.accept).c_str()));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    }
    // An empty cookie file name turns on libcurl's cookie engine without reading a file. Cookies
    // set during redirects are then sent back within this transfer.
    if (req.cookies)
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    // Certificate checks stay on; an extra CA is added to, not put in place of, the system's.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string extraCa = utf8Name(req.options.extraCaFile);
    if (!req.options.extraCaFile.empty()) {
#ifdef _WIN32
        // Schannel: the CA file (a UTF-8 name) is then the only authority trusted. A private CA
        // names no revocation list, which must not fail the check; a revoked certificate still does.
        curl_easy_setopt(h, CURLOPT_CAINFO, extraCa.c_str());
        curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
#else
        // The data pointer is the request's own path, which lives for this whole call, and
        // addExtraCa reads it during the handshake.
        if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addExtraCa) == CURLE_OK)
            curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &req.options.extraCaFile);
        else // a libcurl on another TLS library: the CA file is then the only one trusted
            curl_easy_setopt(h, CURLOPT_CAINFO, extraCa.c_str());
#endif
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &st);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &st);

    // Blocks until the transfer ends, and the callbacks run on this thread meanwhile.
    const CURLcode code = curl_easy_perform(h);
    HttpResult result;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    double connectTime = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME, &connectTime);
    // The transfer counts as connected if connecting took time or any status arrived.
    // describeFailure uses this to tell a connect timeout from a stalled transfer.
    const bool connected = connectTime > 0 || result.status != 0;
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    // The effective address is the last one after redirects, so the message names where the
    // failure happened.
    const std::string address = RedactAddress(effective ? effective : req.address);
    // A cancel takes precedence over any code or status the abort produced.
    if (st.cancelled)
        result.error = Error{ErrorCode::Cancelled, "ダウンロードを中止しました。"};
    else if (code != CURLE_OK || result.status >= 300 || result.status == 0) {
        // A status of 0 fails even with CURLE_OK, because no HTTP answer came. failedByStatus is
        // set only when libcurl succeeded but the server answered 300 or more, which lets
        // HttpFetchText keep that body.
        result.failedByStatus = code == CURLE_OK && result.status >= 300;
        result.error = Error{ErrorCode::Network, describeFailure(code, st, result.status, connected, address)};
    }
    return result;
}

constexpr std::string_view kPartMark = ".part";

// The owner's process id of a part file name ("." + name + ".part" + id + "_" + counter), or
// nothing when the name is not one.
std::optional<std::uint64_t> partFileOwner(std::string_view name)
{
    // Example: ".data.lzh.part4321_0" gives 4321. "data.lzh.part4321_0" has no leading dot and
    // ".x.part12" has no underscore, so both give nothing.
    if (!name.starts_with('.'))
        return std::nullopt;
    const auto mark = name.rfind(kPartMark);
    // mark < 2 rejects a name with nothing between the leading dot and the mark. rfind picks the
    // last ".part", so a target name may itself contain one.
    if (mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    const auto rest = name.substr(mark + kPartMark.size());
    const auto underscore = rest.find('_');
    // At most 19 digits keeps stoull within 64 bits, since 19 nines are below 2^64.
    const auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 19 && std::ranges::all_of(t, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (underscore == std::string_view::npos || !digits(rest.substr(0, underscore)) ||
        !digits(rest.substr(underscore + 1)))
        return std::nullopt;
    return std::stoull(std::string(rest.substr(0, underscore)));
}

} // namespace

std::string RedactAddress(std::string_view address)
{
    const auto scheme = address.find("://");
    const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
    const auto end = address.find_first_of("/?#", start);
    const auto authority = address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // rfind takes the last '@' in the authority, so user info that itself contains '@' is removed
    // whole. An '@' in the path or query lies outside the authority and is left alone.
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(address);
    return std::string(address.substr(0, start)) + std::string(address.substr(start + at + 1));
}

fs::path PartFileFor(const fs::path& target)
{
    // Atomic so that parallel transfers in one process get different names, while the process id
    // keeps processes apart.
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + utf8Name(target.filename()) + std::string(kPartMark) +
                                   std::to_string(currentProcessId()) + "_" + std::to_string(counter++));
}

std::size_t RemoveStalePartFiles(const fs::path& folder)
{
    const auto self = currentProcessId();
    std::size_t removed = 0;
    std::error_code ec;
    // A directory error, whether on opening or while advancing, ends the sweep quietly, and the
    // count so far is returned.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto owner = partFileOwner(utf8Name(it->path().filename()));
        std::error_code ignored;
        // The own process's files belong to transfers still running in it.
        if (!owner || *owner == self || processIsRunning(*owner))
            continue;
        // A stage folder (an export's pages) goes whole; a link is removed, never followed.
        const auto kind = it->symlink_status(ignored).type();
        if (kind == fs::file_type::directory) {
            // remove_all returns -1 cast to uintmax_t on error, and only a whole removal without
            // an error counts.
            if (fs::remove_all(it->path(), ignored) != static_cast<std::uintmax_t>(-1) && !ignored)
                ++removed;
        } else if (kind == fs::file_type::regular || kind == fs::file_type::symlink) {
            if (fs::remove(it->path(), ignored))
                ++removed;
        }
    }
    return removed;
}

TransferKind TransferKindOf(const fs::path& localPath)
{
    // Only whether the name is recognised matters here, not its date.
    const auto kind = ClassifyDataFile(utf8Name(localPath.filename()), YearMonth{2000, 1});
    return kind.recognised ? TransferKind::Archive : TransferKind::Text;
}

bool LooksLikeArchive(std::string_view head)
{
    // Bytes 2 to 6 of an LHA header read "-lh?-", and a ZIP file starts with "PK\x03\x04".
    const bool lzh = head.size() >= 7 && head.substr(2, 3) == "-lh" && head[6] == '-';
    return lzh || head.starts_with(std::string_view("PK\x03\x04", 4));
}

HttpResult HttpFetchText(const HttpRequest& request, std::string& body)
{
    // The body is cleared first, so it never keeps content from an earlier use.
    body.clear();
    TransferState st;
    st.text = &body;
    // A text fetch always takes the text cap and deadline, whatever request.kind says.
    st.limit = request.options.textLimit;
    st.deadline = request.options.textDeadline;
    auto result = perform(request, st);
    // Only an answer the server gave as a failure keeps its body (a status page); a body that was
    // cut, too large or too slow is not kept.
    if (result.error && !result.failedByStatus)
        body.clear();
    return result;
}

HttpResult HttpFetchFile(const HttpRequest& request, const fs::path& target)
{
    // A bare file name puts its part file in the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Each file fetch first sweeps part files that no longer-running processes left in the target
    // folder.
    RemoveStalePartFiles(folder);
    const fs::path temp = PartFileFor(target);
    HttpResult result;
    TransferState st;
    {
        errno = 0;
        FileHandle out = createFile(temp);
        // On a failed open no transfer is tried and nothing needs removing.
        if (!out)
            return {0, Error{ErrorCode::Io, writeErrorMessage(target, lastSystemError())}};
        st.file = out.get();
        st.limit = request.kind == TransferKind::Text ? request.options.textLimit : request.options.fileLimit;
        st.deadline = request.kind == TransferKind::Text ? request.options.textDeadline : request.options.fileDeadline;
        result = perform(request, st);
        // A write error from onBody replaces libcurl's code, which would only say that the write
        // callback stopped.
        if (st.writeError)
            result.error = Error{ErrorCode::Io, writeErrorMessage(target, st.writeError)};
        errno = 0;
        // Flush and close are both checked, but their errors count only when the transfer itself
        // succeeded, and the flush error is preferred.
        const bool flushed = std::fflush(out.get()) == 0;
        const auto flushError = lastSystemError();
        errno = 0;
        // release hands the FILE to fclose, so the FileHandle deleter does not close it a second
        // time.
        const bool closed = std::fclose(out.release()) == 0;
        const auto closeError = lastSystemError();
        if (!result.error && (!flushed || !closed))
            result.error = Error{ErrorCode::Io, writeErrorMessage(target, !flushed ? flushError : closeError)};
    }
    // A page or an empty answer where an archive belongs is not an archive bought.
    if (!result.error && request.kind == TransferKind::Archive && !LooksLikeArchive(st.head)) {
        const std::string address = RedactAddress(request.address);
        result.error = Error{ErrorCode::Network,
                             st.received == 0 ? "サーバーから届いたデータが空でした: " + address
                                              : "サーバーから届いたデータが圧縮ファイルではありません: " + address};
    }
    if (!result.error) {
        // The target is replaced only after every check passed, so a failed fetch leaves an
        // existing file as it was.
        if (auto moved = replaceFile(temp, target); !moved)
            result.error = moved.error();
    }
    if (result.error) {
        std::error_code ignored;
        // Any failure, including a failed replace, removes the part file, and a removal error is
        // ignored.
        fs::remove(temp, ignored);
    }
    return result;
}

} // namespace marovel
