#pragma once
// Test seam: scripted stream sources. A script is keyed by its stream source, the URL with the configured token
// query items removed, so that a script survives token changes; a scripted URL makes no request. Unscripted items
// load their URL over HTTP.
//
//     media::ScopedStreamScripts scripts({"hdnea"});
//     scripts->set("https://cdn.example/vod/A/720.m3u8", media::StreamScript::onDemand(60));
//     auto refused = media::StreamScript::onDemand(60, 0.5);
//     refused.outcomeByToken["stale"] = media::StreamScript::Outcome::failed(-1102, 0.2);
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/URL.h"
#include "media/Playlist.h"

namespace media {

struct StreamScript {
    struct Outcome {
        /// Clock seconds from the start of loading until ready or failed.
        double after = 0;
        /// Fails with this code instead of becoming ready.
        std::optional<std::int64_t> failureCode;
        std::string failureDomain = "NSURLErrorDomain";

        static Outcome ready(double after = 0) {
            Outcome o;
            o.after = after;
            return o;
        }
        static Outcome failed(std::int64_t code, double after = 0) {
            Outcome o = ready(after);
            o.failureCode = code;
            return o;
        }
    };
    Outcome outcome;
    /// Outcomes for particular values of the token query item (e.g. a stale token refused, a fresh one accepted).
    std::map<std::string, Outcome> outcomeByToken;
    double duration = 60;
    /// Live with this seekable window (seconds) when set; on demand otherwise.
    std::optional<double> liveWindow;
    /// The `#EXT-X-MEDIA` entries that become the selection groups.
    std::vector<hls::Rendition> renditions;
    /// Keep-up changes: (clock seconds after readiness, likely to keep up).
    std::vector<std::pair<double, bool>> keepUpTimeline;
    /// Whether seeks finish; consumed one per seek, then `seeksFinish`.
    std::vector<bool> seekOutcomes;
    bool seeksFinish = true;

    static StreamScript onDemand(double duration, double readyAfter = 0) {
        StreamScript s;
        s.duration = duration;
        s.outcome = Outcome::ready(readyAfter);
        return s;
    }
    static StreamScript live(double window, double readyAfter = 0) {
        StreamScript s;
        s.liveWindow = window;
        s.outcome = Outcome::ready(readyAfter);
        return s;
    }
    static StreamScript failing(std::int64_t code, double after = 0) {
        StreamScript s;
        s.outcome = Outcome::failed(code, after);
        return s;
    }
};

class StreamScripts {
public:
    static StreamScripts& shared();

    /// Names of the token query items stripped from a URL to find its source (e.g. "hdnea").
    void setTokenQueryItemNames(std::vector<std::string> names);
    void set(const std::string& source, StreamScript script);
    void remove(const std::string& source);
    void clear();
    bool empty() const;

    /// The URL's source: its text without the token query items (and without "?" when nothing is left).
    std::string source(const foundation::URL& url) const;
    /// The value of the first token query item, when present.
    std::optional<std::string> tokenValue(const foundation::URL& url) const;
    /// The script of the URL's source, when there is one.
    std::optional<StreamScript> find(const foundation::URL& url) const;
    /// The outcome for this URL (its token's, else the script's).
    static StreamScript::Outcome outcomeFor(const StreamScript& script, const std::optional<std::string>& token);
    /// Takes the outcome of the next seek of a source (true when unscripted).
    bool takeSeekOutcome(const std::string& source);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> tokenNames_;
    std::map<std::string, StreamScript> scripts_;
};

/// Installs token names and clears the shared scripts for a test; clears them again at the end.
class ScopedStreamScripts {
public:
    explicit ScopedStreamScripts(std::vector<std::string> tokenQueryItemNames = {});
    ~ScopedStreamScripts();
    ScopedStreamScripts(const ScopedStreamScripts&) = delete;
    ScopedStreamScripts& operator=(const ScopedStreamScripts&) = delete;
    StreamScripts* operator->() const { return &StreamScripts::shared(); }
};

}  // namespace media
