/*
 * Loads a subtitles playlist with its WebVTT segments as timed cues, and finds the text for a
 * given second. A CueFileLoad alternates between fetch and received: the first body is read as the
 * media playlist and fills the list of segments, each later body adds its cues, and finish hands
 * them over after the last segment. Requests run one at a time, so cues stay in playlist order.
 * The callbacks hold the load weakly, so the handle from loadText keeps it going.
 */
#include "media/LegibleText.h"

#include <atomic>

#include "dispatch/Queue.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "media/Loading.h"
#include "media/Playlist.h"
#include "media/detail/StreamLoader.h"

namespace media {

std::vector<TextCue> parseWebVtt(std::string_view text) {
    std::vector<TextCue> cues;
    for (auto& cue : readWebVttCues(text)) {
        // Compared in milliseconds, before the division; a cue of zero length goes too.
        if (cue.endMillis <= cue.startMillis) continue;
        cues.push_back(TextCue{static_cast<double>(cue.startMillis) / 1000, static_cast<double>(cue.endMillis) / 1000,
                               decodeCueText(cue.text)});
    }
    return cues;
}

std::optional<std::string> cueText(const std::vector<TextCue>& cues, double seconds) {
    std::optional<std::string> found;
    for (const auto& cue : cues) {
        // No break, so a later match overwrites an earlier one: with cues 5–8 and 6–7, 6.5 gives
        // the second and 7 the first again.
        if (cue.start <= seconds && seconds < cue.end) found = cue.text;
    }
    return found;
}

namespace detail {
namespace {

class CueFileLoad final : public TextLoad, public std::enable_shared_from_this<CueFileLoad> {
public:
    explicit CueFileLoad(std::function<void(std::vector<TextCue>)> completion) : completion_(std::move(completion)) {}
    ~CueFileLoad() override {
        cancelled_ = true;
        if (task_) task_->cancel();
    }

    /// The playlist first, then its segments one after another.
    void fetch(const foundation::URL& url) {
        foundation::URLRequest request(url);
        request.setTimeoutInterval(kPlaylistRequestTimeout);
        // Needs an owning shared_ptr, so fetch cannot be called from the constructor.
        std::weak_ptr<CueFileLoad> weak = weak_from_this();
        task_ = loadingSession()->dataTask(
            request, [weak, url](const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                                 const foundation::ErrorPtr& error) {
                // received and finish run on the main queue, so the segment and cue state needs no
                // lock.
                dispatch::Queue::main().async([weak, url, data, response, error] {
                    auto self = weak.lock();
                    if (!self || self->cancelled_) return;
                    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
                    // One failed segment also discards the cues gathered before it.
                    if (error || !http || http->statusCode() >= 400) return self->finish({});
                    const foundation::Data body = data.value_or(foundation::Data{});
                    self->received(url, std::string(reinterpret_cast<const char*>(body.data()), body.size()));
                });
            });
        task_->resume();
    }

private:
    void received(const foundation::URL& url, const std::string& body) {
        if (!playlistRead_) {
            playlistRead_ = true;
            auto playlist = hls::parse(body);
            const auto* media = playlist ? std::get_if<hls::MediaPlaylist>(&*playlist) : nullptr;
            if (!media) return finish({});
            for (const auto& segment : media->segments) {
                auto resolved = resolveVariant(url, segment.uri);
                if (!resolved) return finish({});
                segments_.push_back(*resolved);
            }
        } else {
            auto more = parseWebVtt(body);
            cues_.insert(cues_.end(), more.begin(), more.end());
        }
        // With two segments next_ is 0, 1 and 2 after the three bodies, and the third finishes. A
        // playlist without segments finishes at once with no cues.
        if (next_ == segments_.size()) return finish(std::move(cues_));
        fetch(segments_[next_++]);
    }

    void finish(std::vector<TextCue> cues) {
        // The flag also marks a finished load, so the completion runs at most once.
        if (cancelled_.exchange(true)) return;
        if (auto completion = std::move(completion_)) completion(std::move(cues));
    }

    std::function<void(std::vector<TextCue>)> completion_;
    std::atomic<bool> cancelled_{false};
    net::TaskPtr task_;
    bool playlistRead_ = false;
    std::vector<foundation::URL> segments_;
    std::size_t next_ = 0;
    std::vector<TextCue> cues_;
};

}  // namespace

std::shared_ptr<TextLoad> loadText(const foundation::URL& url, std::function<void(std::vector<TextCue>)> completion) {
    auto load = std::make_shared<CueFileLoad>(std::move(completion));
    load->fetch(url);
    return load;
}

}  // namespace detail
}  // namespace media
