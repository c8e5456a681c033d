#include "net/detail/CurlDriver.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Misuse.h"
#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"
#include "net/TLSTrust.h"
#include "net/UserAgent.h"
#include "net/detail/HostQueue.h"

namespace net::detail {

namespace {

using foundation::URLErrorCode;

constexpr std::int64_t kTooManyRedirectsCode = -1007;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
/// How often the network thread looks at a virtual clock while transfers run (advancing it sends no signal).
constexpr int kVirtualClockPollMillis = 5;
/// The longest the network thread sleeps without a look at deadlines.
constexpr int kMaxPollMillis = 1000;
/// Seconds a pooled keep-alive connection may have been idle and still be reused.
constexpr long kMaxIdleReuseSeconds = 4;

std::int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > kNever - b) return kNever;
    return a + b;
}

/// Seconds of a time-out as nanoseconds: infinite is never; zero, negative or NaN fall back to 60 seconds.
std::int64_t timeoutNanos(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) seconds = foundation::URLRequest::kDefaultTimeoutInterval;
    if (std::isinf(seconds)) return kNever;
    return dispatch::secondsToNanosClamped(seconds);
}

std::int64_t clockNanos() {
    return dispatch::currentClock()->monotonicNanos();
}

// Real time the network thread has spent working (in curl or on outcomes), and whether it is working now. A
// transfer's silence excludes it: a slow TLS set-up on this side is not the server holding the request.
std::atomic<std::int64_t> gBusyNanos{0};
std::atomic<bool> gWorking{false};

std::string trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Transfer {
    explicit Transfer(TransferJob j) : job(std::move(j)) {}

    std::uint64_t id = 0;
    TransferJob job;
    std::string label;
    std::string urlText;
    std::int64_t idleNanos = kNever;
    std::int64_t resourceNanos = kNever;
    /// The pool and the host (scheme, host, port) whose places the transfer counts against.
    HostKey hostKey;

    // Read by the activity source from other threads.
    std::atomic<bool> started{false};
    std::atomic<bool> waiting{false};  // queued for one of its host's places
    std::atomic<std::int64_t> startClock{0};
    std::atomic<std::int64_t> lastActivityClock{0};
    std::atomic<std::int64_t> lastByteSteady{0};
    std::atomic<std::int64_t> busyAtLastByte{0};

    // Network thread only.
    CURL* easy = nullptr;
    std::unique_ptr<curl_slist, SlistFree> headerList;
    std::string body;  // kept alive while curl sends it
    foundation::Data received;
    foundation::HTTPHeaders responseHeaders;
    curl_off_t lastUploaded = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool answerBegan = false;  // a byte of the answer (status line, field or body) arrived
    bool resent = false;       // already sent once more on a fresh connection

    std::int64_t deadline() const {
        const auto idle = addSaturating(lastActivityClock.load(), idleNanos);
        const auto resource = addSaturating(startClock.load(), resourceNanos);
        return std::min(idle, resource);
    }

    void noteActivity() {
        lastActivityClock.store(clockNanos());
        busyAtLastByte.store(gBusyNanos.load());
        lastByteSteady.store(steadyNanos());
    }

    /// Real time without a byte, not counting the network thread's own work.
    std::int64_t silenceNanos(std::int64_t nowSteady) const {
        const auto busySince = gBusyNanos.load() - busyAtLastByte.load();
        return nowSteady - lastByteSteady.load() - busySince;
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer->answerBegan = true;
    transfer->received.insert(transfer->received.end(), reinterpret_cast<const std::uint8_t*>(data),
                              reinterpret_cast<const std::uint8_t*>(data) + bytes);
    transfer->noteActivity();
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    transfer->answerBegan = true;
    transfer->noteActivity();
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim 1xx): only the last one's fields count.
        transfer->responseHeaders = foundation::HTTPHeaders();
        transfer->received.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        transfer->responseHeaders.add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    if (uploaded != transfer->lastUploaded) {
        transfer->lastUploaded = uploaded;
        transfer->noteActivity();
    }
    return 0;
}

CURLcode onSslContext(CURL*, void* sslContext, void*) {
    addTrustedCertificates(sslContext);
    return CURLE_OK;
}

/// Methods a server may receive twice without a different outcome.
bool isIdempotent(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS" ||
           method == "TRACE";
}

/// Whether a failed transfer is sent once more on a new connection: it failed as a connection fails that the
/// server closed while it sat idle in the pool (the request went out on a reused connection and no byte of an
/// answer came back). An idempotent request is always sent again; another one only when none of it was written,
/// so a server can never act on it twice (such requests take a new connection anyway, see configure).
bool shouldResend(const Transfer& transfer, CURLcode result) {
    if (transfer.resent || transfer.answerBegan) return false;
    const bool connectionLost = result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR || result == CURLE_GOT_NOTHING;
    long written = 0;
    const bool nothingWritten =
        curl_easy_getinfo(transfer.easy, CURLINFO_REQUEST_SIZE, &written) == CURLE_OK && written == 0;
    // A connection that failed while it was being set up (the server dropped it during the TLS handshake, as a busy
    // server may) carried none of the request: safe to send again whatever the method.
    if ((connectionLost || result == CURLE_SSL_CONNECT_ERROR) && nothingWritten) return true;
    if (!connectionLost) return false;
    long newConnections = 0;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_NUM_CONNECTS, &newConnections) != CURLE_OK || newConnections != 0)
        return false;
    return isIdempotent(transfer.job.request.httpMethod());
}

URLErrorCode errorCodeFor(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return URLErrorCode::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return URLErrorCode::CannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return URLErrorCode::CannotConnectToHost;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return URLErrorCode::UnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return URLErrorCode::BadURL;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return URLErrorCode::SecureConnectionFailed;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_RANGE_ERROR:
            return URLErrorCode::BadServerResponse;
        default:
            return URLErrorCode::NetworkConnectionLost;
    }
}

foundation::ErrorPtr transportError(URLErrorCode code, const foundation::URLRequest& request,
                                    std::string_view detail = {}) {
    foundation::UserInfo extra;
    if (!detail.empty()) {
        extra.emplace(std::string(foundation::kDebugDescriptionKey), foundation::maskSecrets(detail));
    }
    return foundation::makeURLError(code, request.url(), std::move(extra));
}

/// -1007: the redirect limit was passed (a code outside the common table, with Foundation's English text).
foundation::ErrorPtr tooManyRedirects(const foundation::URLRequest& request) {
    const std::string url = request.url().absoluteString();
    foundation::UserInfo info;
    info.emplace(std::string(foundation::kLocalizedDescriptionKey), std::string("too many HTTP redirects"));
    info.emplace(std::string(foundation::kErrorFailingURLKey), url);
    info.emplace(std::string(foundation::kErrorFailingURLStringKey), url);
    return foundation::Error::make(std::string(foundation::kURLErrorDomain), kTooManyRedirectsCode, std::move(info));
}

/// The URL error of a failed transfer. Curl reports a reply that is not HTTP at all (no status line) as an
/// unsupported protocol; the scheme was checked before any I/O, so that is the server's bad answer unless a
/// redirect led to another scheme.
URLErrorCode errorCodeFor(const Transfer& transfer, CURLcode code) {
    if (code != CURLE_UNSUPPORTED_PROTOCOL) return errorCodeFor(code);
    char* effective = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string_view url = effective ? effective : "";
    const bool http = url.starts_with("http://") || url.starts_with("https://") || url.starts_with("HTTP://") ||
                      url.starts_with("HTTPS://");
    return http ? URLErrorCode::BadServerResponse : URLErrorCode::UnsupportedURL;
}

}  // namespace

std::string transferLabel(const foundation::URLRequest& request) {
    std::string url = request.url().absoluteString();
    if (const auto cut = url.find_first_of("?#"); cut != std::string::npos) url.resize(cut);
    // Credentials in the authority are as secret as a query.
    if (const auto scheme = url.find("://"); scheme != std::string::npos) {
        const auto authorityEnd = url.find('/', scheme + 3);
        const auto at = url.rfind('@', authorityEnd == std::string::npos ? url.size() : authorityEnd);
        if (at != std::string::npos && at > scheme) url.erase(scheme + 3, at - (scheme + 3) + 1);
    }
    return "net " + request.httpMethod() + " " + url;
}

struct CurlDriver::Impl {
    CURLM* multi = nullptr;

    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Transfer>> live;  // every transfer not yet ended or dropped
    std::vector<std::shared_ptr<Transfer>> inbox;
    std::vector<std::uint64_t> cancels;
    std::uint64_t nextId = 1;

    // Network thread only.
    std::map<CURL*, std::shared_ptr<Transfer>> running;
    /// Each pool's places at each host: the transfers under way and those waiting for a place.
    HostQueue hostQueue;

    dispatch::ActivityRegistration activity;
    std::thread thread;

    // The end of the process: the network thread leaves its loop before the TLS library's own exit handlers tear
    // down what a handshake in progress still uses.
    std::atomic<bool> stopping{false};
    std::mutex stopMutex;
    std::condition_variable stoppedCondition;
    bool stopped = false;  // guarded by stopMutex

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        if (!multi) core::fatal("net: curl_multi_init failed");
        activity = dispatch::registerRequestSource([this] { return pendingRequests(); });
        thread = std::thread([this] { run(); });
    }

    /// Asks the network thread to leave its loop and waits for it a little (a completion it is delivering may wait
    /// on a thread that is already exiting): registered with atexit after curl_global_init, so it runs before the
    /// exit handlers of the libraries curl initialised.
    void stopForExit() {
        if (std::this_thread::get_id() == thread.get_id()) return;
        stopping.store(true);
        wake();
        std::unique_lock lock(stopMutex);
        if (stoppedCondition.wait_for(lock, std::chrono::seconds(2), [this] { return stopped; })) {
            lock.unlock();
            thread.join();
        }
    }

    /// Every live transfer; quiet when it has started, the network thread is not working, nothing came for
    /// kHeldAfterMillis of real time and no time-out is due.
    std::vector<dispatch::PendingRequest> pendingRequests() {
        const bool working = gWorking.load();
        const auto nowSteady = steadyNanos();
        const auto nowClock = clockNanos();
        const auto heldAfter = kHeldAfterMillis * 1'000'000;
        std::vector<dispatch::PendingRequest> requests;
        std::lock_guard lock(mutex);
        // A transfer waiting for a place is as quiet as its host's exchanges: it moves when one of them ends.
        struct HostQuiet {
            bool any = false;
            bool all = true;
        };
        std::unordered_map<HostKey, HostQuiet, HostKeyHash> hostQuiet;
        std::vector<std::pair<const Transfer*, bool>> states;
        for (const auto& [id, transfer] : live) {
            const bool started = transfer->started.load();
            const bool waitingToStart = !started || working;
            const bool receivingLately = transfer->silenceNanos(nowSteady) < heldAfter;
            const bool dueToTimeOut = transfer->deadline() <= nowClock;
            const bool quiet = !(waitingToStart || receivingLately || dueToTimeOut);
            if (started) {
                auto& host = hostQuiet[transfer->hostKey];
                host.any = true;
                host.all = host.all && quiet;
            }
            states.emplace_back(transfer.get(), quiet);
        }
        for (const auto& [transfer, quiet] : states) {
            bool held = quiet;
            if (!transfer->started.load() && transfer->waiting.load() && !working && transfer->deadline() > nowClock) {
                const auto host = hostQuiet.find(transfer->hostKey);
                held = host != hostQuiet.end() && host->second.any && host->second.all;
            }
            requests.push_back({transfer->label, held});
        }
        return requests;
    }

    void wake() { curl_multi_wakeup(multi); }

    void run() {
        while (!stopping.load()) {
            std::vector<std::shared_ptr<Transfer>> incoming;
            std::vector<std::uint64_t> cancelled;
            {
                std::lock_guard lock(mutex);
                incoming.swap(inbox);
                cancelled.swap(cancels);
            }
            const auto workStart = steadyNanos();
            gWorking.store(true);
            for (auto& transfer : incoming) begin(transfer);
            for (const auto id : cancelled) drop(id);
            admitWaiting();

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = running.find(message->easy_handle);
                if (it == running.end()) continue;
                auto transfer = it->second;
                complete(transfer, message->data.result);
            }
            expireDeadlines();
            // Transfers that took a freed place start at once rather than after the next wait.
            const bool admitted = admitWaiting();
            gBusyNanos.fetch_add(steadyNanos() - workStart);
            gWorking.store(false);
            curl_multi_poll(multi, nullptr, 0, admitted ? 0 : pollMillis(), nullptr);
        }
        std::lock_guard lock(stopMutex);
        stopped = true;
        stoppedCondition.notify_all();
    }

    int pollMillis() const {
        if (running.empty() && hostQueue.empty()) return kMaxPollMillis;
        const auto clock = dispatch::currentClock();
        if (clock->isVirtual()) return kVirtualClockPollMillis;
        const auto now = clock->monotonicNanos();
        std::int64_t nearest = hostQueue.nearestDeadline();
        for (const auto& [easy, transfer] : running) nearest = std::min(nearest, transfer->deadline());
        if (nearest == kNever) return kMaxPollMillis;
        const auto millis = (nearest - now) / 1'000'000 + 1;
        return static_cast<int>(std::clamp<std::int64_t>(millis, 0, kMaxPollMillis));
    }

    /// Ends the transfers whose time-out has come, those waiting for a place too (a task's time-outs run from its
    /// resume, as the platform's do: a request that waits behind its host's other exchanges for longer than its
    /// time-out fails as timed out without having been sent).
    void expireDeadlines() {
        if (running.empty() && hostQueue.empty()) return;
        const auto now = clockNanos();
        std::vector<std::shared_ptr<Transfer>> expired;
        for (const auto& [easy, transfer] : running) {
            if (transfer->deadline() <= now) expired.push_back(transfer);
        }
        const auto expiredWaiting = liveTransfers(hostQueue.expire(now));
        for (auto& transfer : expired) {
            end(transfer,
                TransferOutcome{std::nullopt, nullptr, transportError(URLErrorCode::TimedOut, transfer->job.request)});
        }
        for (const auto& transfer : expiredWaiting) {
            transfer->waiting.store(false);
            finishOutside(transfer, TransferOutcome{std::nullopt, nullptr,
                                                    transportError(URLErrorCode::TimedOut, transfer->job.request)});
        }
    }

    /// Starts the transfer when its host has a free place, else queues it behind the host's other waiting ones.
    void begin(const std::shared_ptr<Transfer>& transfer) {
        {
            std::lock_guard lock(mutex);
            if (!live.contains(transfer->id)) return;  // cancelled before it started
        }
        if (hostQueue.enter(transfer->id, transfer->hostKey, transfer->job.maximumConnectionsPerHost,
                            transfer->deadline())) {
            launch(transfer);
        } else {
            transfer->waiting.store(true);
        }
    }

    /// Starts waiting transfers on the places their hosts have free, in the order they were started; true when
    /// one started.
    bool admitWaiting() {
        const auto admitted = liveTransfers(hostQueue.admit());
        for (const auto& transfer : admitted) {
            transfer->waiting.store(false);
            launch(transfer);
        }
        return !admitted.empty();
    }

    /// The transfers of ids the queue answered. Each is live (a transfer leaves the queue before it is forgotten);
    /// one that was not would give back the place it was admitted to.
    std::vector<std::shared_ptr<Transfer>> liveTransfers(const std::vector<HostQueue::Id>& ids) {
        std::vector<std::shared_ptr<Transfer>> transfers;
        if (ids.empty()) return transfers;
        std::vector<HostQueue::Id> gone;
        {
            std::lock_guard lock(mutex);
            for (const auto id : ids) {
                if (const auto it = live.find(id); it != live.end()) {
                    transfers.push_back(it->second);
                } else {
                    gone.push_back(id);
                }
            }
        }
        for (const auto id : gone) hostQueue.leave(id);
        return transfers;
    }

    /// Starts the exchange of a transfer that holds one of its host's places.
    void launch(const std::shared_ptr<Transfer>& transfer) {
        transfer->busyAtLastByte.store(gBusyNanos.load());
        transfer->lastByteSteady.store(steadyNanos());
        CURL* easy = curl_easy_init();
        if (!easy) {
            finishOutside(transfer, TransferOutcome{std::nullopt, nullptr,
                                                    transportError(URLErrorCode::NetworkConnectionLost,
                                                                   transfer->job.request, "curl_easy_init failed")});
            return;
        }
        transfer->easy = easy;
        configure(*transfer);
        running.emplace(easy, transfer);
        transfer->started.store(true);
        curl_multi_add_handle(multi, easy);
    }

    void configure(Transfer& t) {
        CURL* easy = t.easy;
        const auto& request = t.job.request;
        curl_easy_setopt(easy, CURLOPT_URL, t.urlText.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
        // A pooled connection idle longer than this is not reused: common servers close idle connections after
        // 5 s or more, and a request sent just as the server closes is lost (a POST that went out cannot be
        // sent again safely).
        curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, kMaxIdleReuseSeconds);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        // Trust comes from the one store TLSTrust builds (system bundle plus added certificates), given to each
        // new TLS context; curl itself reads no CA file, which it would otherwise parse again for every connection.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &onSslContext);
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);

        const std::string method = request.httpMethod();
        // curl sends a request once more by itself when a reused connection dies before any answer, whatever the
        // method; a request that must not reach the server twice therefore never goes out on a reused connection,
        // and its connection is closed after it (it would otherwise sit idle, holding a server's worker). Such a
        // connection still takes one of its host's places while the exchange lasts (see begin).
        if (!isIdempotent(method)) {
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        }
        if (request.httpBody()) {
            const auto& body = *request.httpBody();
            t.body.assign(body.begin(), body.end());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "POST" || method == "PUT" || method == "PATCH") {
            // Methods that carry a body announce an empty one; a server would otherwise wait for a body that
            // never comes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        curl_slist* list = nullptr;
        auto append = [&list](const std::string& line) {
            if (auto* next = curl_slist_append(list, line.c_str())) list = next;
        };
        const auto& headers = request.allHTTPHeaderFields();
        if (!headers.contains("Accept")) append("Accept: */*");
        if (!headers.contains("Accept-Language")) append("Accept-Language: en");
        if (!headers.contains("User-Agent")) append("User-Agent: " + UserAgent::current());
        // curl would otherwise wait for "100 Continue" before large bodies.
        if (!headers.contains("Expect")) append("Expect:");
        for (const auto& field : headers.fields()) {
            // "Name;" is curl's way to send a field with an empty value ("Name:" would remove it).
            append(field.value.empty() ? field.name + ";" : field.name + ": " + field.value);
        }
        t.headerList.reset(list);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    }

    void complete(const std::shared_ptr<Transfer>& transfer, CURLcode result) {
        if (result != CURLE_OK && shouldResend(*transfer, result)) {
            resend(*transfer);
            return;
        }
        if (result == CURLE_TOO_MANY_REDIRECTS) {
            end(transfer, TransferOutcome{std::nullopt, nullptr, tooManyRedirects(transfer->job.request)});
            return;
        }
        if (result != CURLE_OK) {
            end(transfer, TransferOutcome{std::nullopt, nullptr,
                                          transportError(errorCodeFor(*transfer, result), transfer->job.request,
                                                         transfer->errorBuffer[0] ? transfer->errorBuffer
                                                                                  : curl_easy_strerror(result))});
            return;
        }
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
        auto finalURL = transfer->job.request.url();
        if (effective) {
            if (auto parsed = foundation::URL::parse(effective)) finalURL = std::move(*parsed);
        }
        auto response = std::make_shared<const foundation::HTTPURLResponse>(
            std::move(finalURL), static_cast<int>(status), std::move(transfer->responseHeaders));
        end(transfer, TransferOutcome{std::move(transfer->received), std::move(response), nullptr});
    }

    /// Starts the transfer again on a connection of its own (the resource time-out runs on from the first attempt).
    void resend(Transfer& transfer) {
        curl_multi_remove_handle(multi, transfer.easy);
        transfer.resent = true;
        transfer.received.clear();
        transfer.responseHeaders = foundation::HTTPHeaders();
        transfer.lastUploaded = 0;
        transfer.errorBuffer[0] = '\0';
        curl_easy_setopt(transfer.easy, CURLOPT_FRESH_CONNECT, 1L);
        transfer.noteActivity();
        curl_multi_add_handle(multi, transfer.easy);
    }

    /// Ends a running transfer: releases curl's side, hands the outcome over, then forgets it (in that order, so
    /// settle() never sees a moment where the outcome is neither here nor queued).
    void end(const std::shared_ptr<Transfer>& transfer, TransferOutcome outcome) {
        release(*transfer);
        if (transfer->job.finish) transfer->job.finish(std::move(outcome));
        forget(transfer->id);
    }

    /// Ends a transfer that has no exchange with curl (it never got one, or it was waiting for a place).
    void finishOutside(const std::shared_ptr<Transfer>& transfer, TransferOutcome outcome) {
        freePlace(*transfer);
        if (transfer->job.finish) transfer->job.finish(std::move(outcome));
        forget(transfer->id);
    }

    void drop(std::uint64_t id) {
        std::shared_ptr<Transfer> transfer;
        for (const auto& [easy, candidate] : running) {
            if (candidate->id == id) transfer = candidate;
        }
        if (transfer) release(*transfer);
        hostQueue.leave(id);  // a waiting transfer leaves its line
        forget(id);
    }

    /// Gives the transfer's place back to its host (the next waiting transfer takes it in admitWaiting).
    void freePlace(const Transfer& transfer) { hostQueue.leave(transfer.id); }

    void release(Transfer& transfer) {
        freePlace(transfer);
        if (!transfer.easy) return;
        running.erase(transfer.easy);
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
        transfer.headerList.reset();
    }

    void forget(std::uint64_t id) {
        std::shared_ptr<Transfer> last;  // released outside the lock: it may hold the last task reference
        {
            std::lock_guard lock(mutex);
            auto it = live.find(id);
            if (it == live.end()) return;
            last = std::move(it->second);
            live.erase(it);
        }
        last.reset();
        dispatch::notifyActivityChanged();
    }
};

CurlDriver& CurlDriver::shared() {
    // Never destroyed: the network thread runs until the process exits, and leaves its loop then.
    static auto* driver = [] {
        auto* made = new CurlDriver();
        std::atexit([] { shared().impl_->stopForExit(); });
        return made;
    }();
    return *driver;
}

CurlDriver::CurlDriver() : impl_(new Impl()) {}

std::uint64_t CurlDriver::start(TransferJob job) {
    auto transfer = std::make_shared<Transfer>(std::move(job));
    transfer->label = transferLabel(transfer->job.request);
    transfer->urlText = transfer->job.request.url().absoluteString();
    transfer->idleNanos = timeoutNanos(transfer->job.idleSeconds);
    if (transfer->job.resourceSeconds) transfer->resourceNanos = timeoutNanos(*transfer->job.resourceSeconds);
    transfer->hostKey = HostKey::of(transfer->job.pool, transfer->job.request.url());
    // Both time-outs run from here, while the transfer waits for a place too.
    const auto now = clockNanos();
    transfer->startClock.store(now);
    transfer->lastActivityClock.store(now);
    transfer->busyAtLastByte.store(gBusyNanos.load());
    transfer->lastByteSteady.store(steadyNanos());
    std::uint64_t id = 0;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->nextId++;
        transfer->id = id;
        impl_->live.emplace(id, transfer);
        impl_->inbox.push_back(std::move(transfer));
    }
    impl_->wake();
    return id;
}

void CurlDriver::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->live.contains(id)) return;
        impl_->cancels.push_back(id);
    }
    impl_->wake();
}

}  // namespace net::detail
