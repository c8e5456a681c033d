#include "media/detail/StreamLoader.h"

#include <atomic>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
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

core::SingletonSlot<net::Session>& sessionSlot() {
    static core::SingletonSlot<net::Session> slot(&makeLoadingSession);
    return slot;
}

}  // namespace

std::shared_ptr<net::Session> loadingSession() {
    return sessionSlot().get();
}

core::ScopedOverride<net::Session> overrideLoadingSessionForTest(std::shared_ptr<net::Session> session) {
    return core::ScopedOverride<net::Session>(sessionSlot(), std::move(session));
}

namespace detail {
namespace {

foundation::ErrorPtr notHLS(const foundation::URL& url, const std::string& why) {
    return foundation::Error::make(std::string(kAVFoundationErrorDomain), kAVErrorFailedToParse,
                                   {{std::string(foundation::kLocalizedDescriptionKey), "Cannot Open"},
                                    {std::string(foundation::kDebugDescriptionKey), why},
                                    {std::string(foundation::kErrorFailingURLStringKey), url.absoluteString()}});
}

class Load final : public StreamLoad, public std::enable_shared_from_this<Load> {
public:
    explicit Load(LoadCompletion completion) : completion_(std::move(completion)) {}
    ~Load() override { cancel(); }

    void cancel() override {
        cancelled_ = true;
        std::lock_guard lock(mutex_);
        if (task_) task_->cancel();
        task_.reset();
    }

    void fetch(const foundation::URL& url, bool allowMaster) {
        foundation::URLRequest request(url);
        request.setTimeoutInterval(kPlaylistRequestTimeout);
        std::weak_ptr<Load> weak = weak_from_this();
        auto task = loadingSession()->dataTask(
            request, [weak, url, allowMaster](const std::optional<foundation::Data>& data,
                                              const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
                // Hop to main before anything touches the item.
                dispatch::Queue::main().async([weak, url, allowMaster, data, response, error] {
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
        task->resume();
    }

private:
    void finish(core::Result<LoadedStream, foundation::ErrorPtr> result) {
        if (cancelled_) return;
        cancelled_ = true;
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) completion(std::move(result));
    }

    void received(const foundation::URL& url, bool allowMaster, const std::optional<foundation::Data>& data,
                  const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
        if (error) return finish(core::fail(error));
        auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
        if (!http) return finish(core::fail(notHLS(url, "the answer is not an HTTP response")));
        if (auto failure = errorForStatus(http->statusCode(), url)) return finish(core::fail(failure));
        const foundation::Data body = data.value_or(foundation::Data{});
        auto playlist = hls::parse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        if (!playlist) return finish(core::fail(notHLS(url, playlist.error().description())));
        if (auto* master = std::get_if<hls::MasterPlaylist>(&*playlist)) {
            if (!allowMaster) return finish(core::fail(notHLS(url, "a variant is another master playlist")));
            auto variant = resolveVariant(url, master->variants.front().uri);
            if (!variant) return finish(core::fail(notHLS(url, "the first variant's URI is not a URL")));
            renditions_ = std::move(master->renditions);
            return fetch(*variant, false);
        }
        const auto& media = std::get<hls::MediaPlaylist>(*playlist);
        LoadedStream loaded;
        loaded.live = !media.endList;
        loaded.duration = media.totalDuration;
        loaded.renditions = std::move(renditions_);
        finish(std::move(loaded));
    }

    LoadCompletion completion_;
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    net::TaskPtr task_;
    std::vector<hls::Rendition> renditions_;
};

}  // namespace

std::shared_ptr<StreamLoad> loadStream(const foundation::URL& url, LoadCompletion completion) {
    auto load = std::make_shared<Load>(std::move(completion));
    load->fetch(url, true);
    return load;
}

std::optional<foundation::URL> resolveVariant(const foundation::URL& master, std::string_view uri) {
    auto base = boost::urls::parse_uri(master.absoluteString());
    auto reference = boost::urls::parse_uri_reference(uri);
    if (!base || !reference) return std::nullopt;
    boost::urls::url resolved;
    if (!boost::urls::resolve(*base, *reference, resolved)) return std::nullopt;
    if (!reference->has_query() && base->has_query()) resolved.set_encoded_query(base->encoded_query());
    resolved.remove_fragment();
    return foundation::URL::parse(std::string(resolved.buffer()));
}

foundation::ErrorPtr errorForStatus(int status, const foundation::URL& url) {
    using foundation::URLErrorCode;
    if (status < 400) return nullptr;
    URLErrorCode code = URLErrorCode::BadServerResponse;
    if (status == 401 || status == 403) code = URLErrorCode::NoPermissionsToReadFile;
    if (status == 404 || status == 410) code = URLErrorCode::FileDoesNotExist;
    return foundation::makeURLError(code, url);
}

}  // namespace detail
}  // namespace media
