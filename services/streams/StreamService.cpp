#include "services/streams/StreamService.h"

#include "services/Fixtures.h"
#include "services/LiveAnchors.h"
#include "services/streams/Playlists.h"
#include "services/streams/StreamToken.h"

namespace orvio::services {

namespace {

constexpr const char* playlistType = "application/vnd.apple.mpegurl";

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string rawQuery(const Request& request) {
    auto question = request.target.find('?');
    if (question == std::string::npos) return "";
    std::string query = request.target.substr(question + 1);
    auto fragment = query.find('#');
    return fragment == std::string::npos ? query : query.substr(0, fragment);
}

}  // namespace

std::optional<Response> StreamService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.method != "GET" && request.method != "HEAD") return Response::empty(405);
    const Fixtures& fixtures = context_.fixtures;
    const double now = context_.clock.now();
    const std::string query = rawQuery(request);
    if (rest.size() < 2) return Response::empty(404);
    const std::string& leaf = rest.back();

    // Segments need no token.
    if (leaf.rfind("seg-", 0) == 0 && endsWith(leaf, ".ts"))
        return Response::text(200, "video/mp2t", hls::transportSegment());
    if (leaf.rfind("aud-", 0) == 0 && endsWith(leaf, ".aac"))
        return Response::text(200, "audio/aac", hls::audioSegment());

    if (rest[0] == "card" && rest.size() == 2 && endsWith(leaf, ".m3u8"))
        return Response::text(200, playlistType, hls::vodMedia(10, "seg", query));
    if (rest[0] == "card" && rest.size() == 3 && leaf == "index.m3u8")
        return Response::text(200, playlistType, hls::vodMedia(10, "seg", query));

    if ((rest[0] != "vod" && rest[0] != "live") || rest.size() < 3) return Response::empty(404);
    const bool live = rest[0] == "live";
    const VideoRef* ref = fixtures.video(rest[1]);
    if (!ref || (ref->kind == VideoRef::Kind::livestream) != live) return Response::empty(404);
    const std::string hn = asciiUpper(rest[1]);

    // /{kind}/{HN}[/v7]/{rung}.m3u8 or /{kind}/{HN}[/v7]/{rung}/{index,audio-main,audio-ad}.m3u8
    std::size_t at = 2;
    bool v7 = false;
    if (rest.size() > at + 1 && rest[at] == "v7") {
        v7 = true;
        ++at;
    }
    std::string rungName;
    std::string file;
    if (rest.size() == at + 1 && endsWith(rest[at], ".m3u8")) {
        rungName = rest[at].substr(0, rest[at].size() - 5);
    } else if (rest.size() == at + 2) {
        rungName = rest[at];
        file = rest[at + 1];
    } else {
        return Response::empty(404);
    }
    auto rung = hls::rung(rungName);
    if (!rung) return Response::empty(404);
    if (!file.empty() && file != "index.m3u8" && file != "audio-main.m3u8" && file != "audio-ad.m3u8" &&
        file != "subtitles.m3u8")
        return Response::empty(404);

    auto token = request.queryValue(tokenItem);
    if (!token || !StreamToken::valid(*token, hn, now, fixtures.settings().streamKey)) return Response::empty(403);

    const json::Value& record = *ref->video;
    if (live) {
        const Schedule* schedule = fixtures.schedule(hn);
        const auto airing = schedule ? schedule->airingAt(now) : std::nullopt;
        const json::Value* entry = airing ? airing->entry : nullptr;
        if (entry && textMember(*entry, "eventType") && *textMember(*entry, "eventType") == "NOSTREAM")
            return Response::empty(404);
    }
    // A programme with captions carries them as a subtitles rendition too, so that the system player offers them.
    const bool subtitles = !live && servesVttCaptions(fixtures, hn);
    if (file.empty()) {
        bool described = boolMember(record, "audioDescriptionsEnabled");
        return Response::text(200, playlistType, hls::master(*rung, v7, described, subtitles, query));
    }
    if (file == "subtitles.m3u8") {
        if (!subtitles) return Response::empty(404);
        return Response::text(
            200, playlistType,
            hls::subtitlesMedia(numberMember(record, "duration").value_or(1800), "/captions/vtt/" + hn + ".vtt"));
    }
    if (file == "audio-ad.m3u8" && !live && !boolMember(record, "audioDescriptionsEnabled"))
        return Response::empty(404);
    const char* stem = file == "index.m3u8" ? "seg" : "aud";
    if (live) {
        const Schedule* schedule = fixtures.schedule(hn);
        int window = static_cast<int>(numberMember(record, "dvrWindowSeconds").value_or(60));
        double anchor = schedule ? context_.liveAnchors.anchor(*schedule, now, window) : 0;
        return Response::text(200, playlistType, hls::liveMedia(hls::liveWindow(anchor, now, window), stem, query));
    }
    double duration = numberMember(record, "duration").value_or(1800);
    return Response::text(200, playlistType, hls::vodMedia(duration, stem, query));
}

}  // namespace orvio::services
