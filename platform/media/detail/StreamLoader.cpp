/*
 * Fetches a playlist, follows a master playlist to its first variant, and hands back the stream's
 * duration, liveness and renditions, or an error. Requests go through one shared session, and
 * answers hop to the main queue, where they are checked and either start the second fetch or
 * finish the load. The caller's handle keeps the load alive, as the callbacks hold it weakly. The
 * second half resolves playlist references by text, keeping their encoding, and decides whether a
 * variant inherits the master's query.
 */
#include "media/detail/StreamLoader.h"

#include <atomic>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <cctype>
#include <mutex>

#include "dispatch/Queue.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"
#include "foundation/URLRequest.h"
#include "media/Loading.h"

namespace media {
namespace {

std::shared_ptr<net::Session> makeLoadingSession() {
    net::SessionConfiguration configuration;
    configuration.timeoutIntervalForRequest = kPlaylistRequestTimeout;
    return net::Session::make(configuration);
}

// The static inside the function is built on first use, and both the getter and the test override
// reach the same slot through it.
core::SingletonSlot<net::Session>& sessionSlot() {
    static core::SingletonSlot<net::Session> slot(&makeLoadingSession);
    return slot;
}

}  // namespace

// The slot is read at each call, so a fetch uses the session in place when it begins, and the
// variant's fetch asks again.
std::shared_ptr<net::Session> loadingSession() {
    return sessionSlot().get();
}

core::ScopedOverride<net::Session> overrideLoadingSessionForTest(std::shared_ptr<net::Session> session) {
    return core::ScopedOverride<net::Session>(sessionSlot(), std::move(session));
}

namespace detail {
namespace {

// The localized description is the same for every cause; `why` goes under the debug key, beside
// the failing URL.
foundation::ErrorPtr notHLS(const foundation::URL& url, const std::string& why) {
    return foundation::Error::make(std::string(kAVFoundationErrorDomain), kAVErrorFailedToParse,
                                   {{std::string(foundation::kLocalizedDescriptionKey), "Cannot Open"},
                                    {std::string(foundation::kDebugDescriptionKey), why},
                                    {std::string(foundation::kErrorFailingURLStringKey), url.absoluteString()}});
}

// `cancelled_` means "over", whether by cancel() or by a delivered result, and everything that
// arrives later is dropped on it. Instances must be owned by a shared_ptr before fetch() runs,
// because fetch() takes a weak pointer to itself.
class Load final : public StreamLoad, public std::enable_shared_from_this<Load> {
public:
    explicit Load(LoadCompletion completion) : completion_(std::move(completion)) {}
    ~Load() override { cancel(); }

    void cancel() override {
        // Set before the lock is taken: a fetch that gets the lock later sees the flag and never
        // resumes its task, and one that stored its task earlier has it cancelled here.
        cancelled_ = true;
        std::lock_guard lock(mutex_);
        if (task_) task_->cancel();
        task_.reset();
    }

    void fetch(const foundation::URL& url, bool allowMaster) {
        foundation::URLRequest request(url);
        request.setTimeoutInterval(kPlaylistRequestTimeout);
        // A strong pointer here would let the pending request keep the load alive, and releasing
        // the caller's last handle would no longer cancel it.
        std::weak_ptr<Load> weak = weak_from_this();
        auto task = loadingSession()->dataTask(
            request, [weak, url, allowMaster](const std::optional<foundation::Data>& data,
                                              const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
                // Hop to main before anything touches the item.
                dispatch::Queue::main().async([weak, url, allowMaster, data, response, error] {
                    // Locked only once on the main queue, so the load can still go away while the
                    // block is queued. From here `self` keeps it alive until received() returns,
                    // even if the completion drops the caller's handle.
                    auto self = weak.lock();
                    if (!self || self->cancelled_) return;
                    self->received(url, allowMaster, data, response, error);
                });
            });
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return;
            task_ = task;
        }
        // Resumed after it is stored, so that a cancel() from another thread can find the task,
        // and outside the lock, so that the session is not called with the mutex held.
        task->resume();
    }

private:
    // Delivers at most one result: the flag is set before the completion runs, so a second
    // finish() or a late answer does nothing.
    void finish(core::Result<LoadedStream, foundation::ErrorPtr> result) {
        if (cancelled_) return;
        cancelled_ = true;
        // Moved to a local so that whatever the completion captured is released once it has run,
        // even if the caller keeps the handle for longer.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) completion(std::move(result));
    }

    // Checks run from the outside in: transport error, kind of response, status, then content. An
    // error page is thus reported by its status and not as a playlist that fails to parse.
    void received(const foundation::URL& url, bool allowMaster, const std::optional<foundation::Data>& data,
                  const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
        if (error) return finish(core::fail(error));
        auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
        // The cast also gives null for a missing response, which ends here too.
        if (!http) return finish(core::fail(notHLS(url, "the answer is not an HTTP response")));
        if (auto failure = errorForStatus(http->statusCode(), url)) return finish(core::fail(failure));
        const foundation::Data body = data.value_or(foundation::Data{});
        auto playlist = hls::parse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        if (!playlist) return finish(core::fail(notHLS(url, playlist.error().description())));
        if (auto* master = std::get_if<hls::MasterPlaylist>(&*playlist)) {
            // Only the first fetch allows a master, so a load makes at most two playlist requests
            // and masters that point to each other cannot loop.
            if (!allowMaster) return finish(core::fail(notHLS(url, "a variant is another master playlist")));
            auto variant = resolveVariant(url, master->variants.front().uri);
            if (!variant) return finish(core::fail(notHLS(url, "the first variant's URI is not a URL")));
            // The renditions are listed in the master alone, so they wait in the member until the
            // variant's answer arrives.
            renditions_ = std::move(master->renditions);
            return fetch(*variant, false);
        }
        const auto& media = std::get<hls::MediaPlaylist>(*playlist);
        LoadedStream loaded;
        // A media playlist without its end mark may still grow, which is what makes it live.
        loaded.live = !media.endList;
        loaded.duration = media.totalDuration;
        // Empty when the first URL was a media playlist already, as no master was read.
        loaded.renditions = std::move(renditions_);
        finish(std::move(loaded));
    }

    LoadCompletion completion_;
    std::atomic<bool> cancelled_{false};
    // Guards `task_` alone. `cancelled_` is atomic because finish() and the queued block read it
    // without the lock; `completion_` and `renditions_` are used by received() and finish(), which
    // run on the main queue.
    std::mutex mutex_;
    net::TaskPtr task_;
    std::vector<hls::Rendition> renditions_;
};

}  // namespace

// The caller must keep the returned handle: dropping it destroys the load, which cancels the
// request, and the completion is never called. A caller on the main queue has the handle before
// the outcome can arrive, since that is posted there asynchronously.
std::shared_ptr<StreamLoad> loadStream(const foundation::URL& url, LoadCompletion completion) {
    auto load = std::make_shared<Load>(std::move(completion));
    load->fetch(url, true);
    return load;
}

namespace {

/// RFC 3986 §5.2.4: "." and ".." segments removed; a ".." above the root goes with nothing.
std::string removeDotSegments(std::string_view input) {
    std::string output;
    // Cuts the output back through its last "/": "/b/c" becomes "/b". An empty output stays empty,
    // which is how a ".." above the root vanishes.
    auto dropLastSegment = [&output] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    // For "/b/c/../g" the output grows to "/b/c", "/../g" cuts it to "/b" and leaves "/g", and the
    // result is "/b/g".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Two of the three characters go; the second "/" stays to begin the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            // A final dot segment leaves its slash, so "/b/c/." ends as "/b/c/".
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading "/" moves along with its segment. Empty
            // segments survive: "//x" moves "/" first, then "/x".
            const std::size_t next = input.find('/', 1);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// Scheme, host and port, the port filled in for the schemes whose default is known.
std::optional<std::string> originOf(const boost::urls::url_view& url) {
    if (!url.has_scheme() || !url.has_authority()) return std::nullopt;
    const std::string scheme = lowered(url.scheme());
    std::string port(url.port());
    if (port.empty()) port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
    return scheme + "://" + lowered(url.encoded_host()) + ":" + port;
}

}  // namespace

std::optional<std::string> resolveReference(std::string_view base, std::string_view reference) {
    const auto b = boost::urls::parse_uri(base);
    const auto r = boost::urls::parse_uri_reference(reference);
    if (!b || !r) return std::nullopt;
    // Optional, because an absent part and an empty one differ: "g?" keeps its "?" while "g" gets
    // none. These views point into `base` and `reference`, which must stay valid until `out` is
    // built.
    std::optional<std::string_view> authority;
    std::string path;
    std::optional<std::string_view> query;
    std::string_view scheme = b->scheme();
    if (r->has_scheme()) {
        scheme = r->scheme();
        if (r->has_authority()) authority = r->encoded_authority();
        path = removeDotSegments(r->encoded_path());
        if (r->has_query()) query = r->encoded_query();
    } else {
        if (r->has_authority()) {
            authority = r->encoded_authority();
            path = removeDotSegments(r->encoded_path());
            if (r->has_query()) query = r->encoded_query();
        } else {
            // With an empty path the base's path is taken unchanged. Its query is kept only if the
            // reference has none: against "/b/c/d;p?q", "?y" gives "/b/c/d;p?y" and "#s" gives
            // "/b/c/d;p?q#s".
            if (r->encoded_path().empty()) {
                path = b->encoded_path();
                if (r->has_query()) {
                    query = r->encoded_query();
                } else if (b->has_query()) {
                    query = b->encoded_query();
                }
            } else {
                if (r->encoded_path().starts_with('/')) {
                    path = removeDotSegments(r->encoded_path());
                } else {
                    // Merge: the base's path up to its last "/", or "/" for a base with an authority and no path.
                    const std::string_view basePath = b->encoded_path();
                    std::string merged;
                    if (b->has_authority() && basePath.empty()) {
                        merged = "/";
                    } else {
                        // Keeps the slash itself: "/b/c/d;p" with "g" merges to "/b/c/g".
                        const std::size_t slash = basePath.rfind('/');
                        if (slash != std::string_view::npos) merged = basePath.substr(0, slash + 1);
                    }
                    merged.append(r->encoded_path());
                    path = removeDotSegments(merged);
                }
                if (r->has_query()) query = r->encoded_query();
            }
            if (b->has_authority()) authority = b->encoded_authority();
        }
    }
    std::string out(scheme);
    out += ':';
    if (authority) out.append("//").append(*authority);
    out += path;
    if (query) out.append("?").append(*query);
    // The fragment comes from the reference alone; the base's is never carried over.
    if (r->has_fragment()) out.append("#").append(r->encoded_fragment());
    return out;
}

// None when either resolving or parsing the result fails. The target's origin is tested for
// presence before the comparison, because two missing origins would compare equal.
std::optional<foundation::URL> resolveVariant(const foundation::URL& master, std::string_view uri) {
    auto resolved = resolveReference(master.absoluteString(), uri);
    if (!resolved) return std::nullopt;
    auto parsed = boost::urls::parse_uri(*resolved);
    if (!parsed) return std::nullopt;  // e.g. a path that would read as an authority
    boost::urls::url target(*parsed);
    target.remove_fragment();
    const auto base = boost::urls::parse_uri(master.absoluteString());
    // The master's query (a token, often) goes only back to the master's own origin.
    if (!target.has_query() && base->has_query() && originOf(target) && originOf(target) == originOf(*base))
        target.set_encoded_query(base->encoded_query());
    return foundation::URL::parse(std::string(target.buffer()));
}

foundation::ErrorPtr errorForStatus(int status, const foundation::URL& url) {
    using foundation::URLErrorCode;
    // Redirect statuses pass too, so such an answer goes on to the playlist parser.
    if (status < 400) return nullptr;
    // The general code is set first and the narrower cases replace it: 500 keeps it, 404 does not.
    URLErrorCode code = URLErrorCode::BadServerResponse;
    if (status == 401 || status == 403) code = URLErrorCode::NoPermissionsToReadFile;
    if (status == 404 || status == 410) code = URLErrorCode::FileDoesNotExist;
    return foundation::makeURLError(code, url);
}

}  // namespace detail
}  // namespace media
