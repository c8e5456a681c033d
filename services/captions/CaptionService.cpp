#include "services/captions/CaptionService.h"

#include "services/Fixtures.h"
#include "services/LiveAnchors.h"
#include "services/captions/WebVtt.h"
#include "services/streams/Playlists.h"

namespace orvio::services {

namespace {

constexpr const char* vttType = "text/vtt; charset=utf-8";

std::optional<std::string> stem(const std::string& file, std::string_view extension) {
    if (file.size() <= extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
        return std::nullopt;
    return file.substr(0, file.size() - extension.size());
}

}  // namespace

std::optional<Response> CaptionService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.method != "GET" && request.method != "HEAD") return Response::empty(405);
    const Fixtures& fixtures = context_.fixtures;
    const bool xmlPrefix = request.segments.size() >= 2 && request.segments[0] == "web";
    if (xmlPrefix) {
        if (rest.size() != 1) return Response::empty(404);
        auto name = stem(rest[0], ".xml");
        const std::string* text = name ? fixtures.xmlCaptions(*name) : nullptr;
        if (!text) return Response::empty(404);
        return Response::text(200, "application/xml", *text);
    }
    if (rest.size() != 2) return Response::empty(404);
    auto name = stem(rest[1], ".vtt");
    if (!name) return Response::empty(404);
    const VideoRef* ref = fixtures.video(*name);
    if (rest[0] == "vtt") {
        if (const std::string* text = fixtures.vttCaptions(*name)) return Response::text(200, vttType, *text);
        if (!servesVttCaptions(fixtures, *name)) return Response::empty(404);
        return Response::text(200, vttType, vtt::forDuration(*numberMember(*ref->video, "duration")));
    }
    if (rest[0] == "live") {
        if (!ref || ref->kind != VideoRef::Kind::livestream) return Response::empty(404);
        auto form = textMember(*ref->video, "captions");
        if (!form || *form != "live") return Response::empty(404);
        // The app reads the file once: it lists the programme at the live position, as much of it as the stream's
        // window holds, to its end, timed as the stream's media playlist lays out a player's time line (0 at its
        // first segment, the live position at its last segment's end).
        const Schedule* schedule = fixtures.schedule(*name);
        const int windowSeconds = static_cast<int>(numberMember(*ref->video, "dvrWindowSeconds").value_or(60));
        const double now = context_.clock.now();
        const double anchor = schedule ? context_.liveAnchors.anchor(*schedule, now, windowSeconds) : 0;
        const hls::LiveWindow window = hls::liveWindow(anchor, now, windowSeconds);
        const double live = window.firstStart + static_cast<double>(window.count * hls::segmentSeconds);
        const auto airing = schedule ? schedule->airingAt(live) : std::nullopt;
        const double from = airing ? airing->start : window.firstStart;
        const double until = airing ? airing->end : live + 3600;  // without a schedule, the hour ahead
        return Response::text(200, vttType, vtt::live(window.firstStart - anchor, from - anchor, until - anchor));
    }
    return Response::empty(404);
}

}  // namespace orvio::services
