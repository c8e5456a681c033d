#include "media/LegibleText.h"

#include <atomic>
#include <charconv>
#include <system_error>

#include "dispatch/Queue.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "media/Loading.h"
#include "media/Playlist.h"
#include "media/detail/StreamLoader.h"

namespace media {

namespace {

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<unsigned long> digits(std::string_view text) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// "hh:mm:ss.mmm" (two digits of hours or more) or "mm:ss.mmm".
std::optional<double> timestamp(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    const std::string_view last = parts.back();
    const std::string_view minutesText = parts[parts.size() - 2];
    if (last.size() != 6 || last[2] != '.' || minutesText.size() != 2) return std::nullopt;
    if (parts.size() == 3 && parts[0].size() < 2) return std::nullopt;  // hours: two digits or more
    const auto seconds = digits(last.substr(0, 2));
    const auto millis = digits(last.substr(3));
    const auto minutes = digits(minutesText);
    const auto hours = parts.size() == 3 ? digits(parts[0]) : std::optional<unsigned long>(0);
    if (!seconds || !millis || !minutes || !hours || *seconds > 59 || *minutes > 59) return std::nullopt;
    return static_cast<double>(*hours) * 3600 + static_cast<double>(*minutes) * 60 + static_cast<double>(*seconds) +
           static_cast<double>(*millis) / 1000;
}

/// Tags ("<i>", "</i>", "<v Ann>") dropped; "&amp;", "&lt;", "&gt;", "&nbsp;" decoded.
std::string plainText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        if (text[i] == '&') {
            static const std::pair<std::string_view, std::string_view> references[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}};
            bool decoded = false;
            for (const auto& [reference, character] : references) {
                if (text.substr(i, reference.size()) == reference) {
                    out += character;
                    i += reference.size() - 1;
                    decoded = true;
                    break;
                }
            }
            if (decoded) continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::vector<TextCue> parseWebVtt(std::string_view text) {
    std::vector<TextCue> cues;
    const auto all = lines(text);
    std::size_t i = 0;
    while (i < all.size()) {
        // One block: the lines up to a blank one.
        std::size_t end = i;
        while (end < all.size() && !all[end].empty()) ++end;
        std::size_t timing = i;
        while (timing < end && all[timing].find("-->") == std::string_view::npos) ++timing;
        if (timing < end) {
            const std::string_view line = all[timing];
            const std::size_t arrow = line.find("-->");
            std::string_view after = trim(line.substr(arrow + 3));
            after = after.substr(0, after.find_first_of(" \t"));  // cue settings follow the end time
            const auto start = timestamp(trim(line.substr(0, arrow)));
            const auto stop = timestamp(after);
            if (start && stop && *stop > *start) {
                std::string body;
                for (std::size_t k = timing + 1; k < end; ++k) {
                    if (!body.empty()) body += '\n';
                    body += plainText(all[k]);
                }
                cues.push_back(TextCue{*start, *stop, std::move(body)});
            }
        }
        i = end + 1;
    }
    return cues;
}

std::optional<std::string> cueText(const std::vector<TextCue>& cues, double seconds) {
    std::optional<std::string> found;
    for (const auto& cue : cues) {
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
        std::weak_ptr<CueFileLoad> weak = weak_from_this();
        task_ = loadingSession()->dataTask(
            request, [weak, url](const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                                 const foundation::ErrorPtr& error) {
                dispatch::Queue::main().async([weak, url, data, response, error] {
                    auto self = weak.lock();
                    if (!self || self->cancelled_) return;
                    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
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
        if (next_ == segments_.size()) return finish(std::move(cues_));
        fetch(segments_[next_++]);
    }

    void finish(std::vector<TextCue> cues) {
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
