#pragma once
// HLS texts: master playlists with one variant, VOD and live media playlists, audio renditions, and the tiny
// segments behind them. `query` is the request's whole query ("hdnea=…&cdn=local", without "?"); every child
// address repeats it so the token reaches the media playlists.
#include <optional>
#include <string>
#include <string_view>

namespace orvio::services::hls {

constexpr int segmentSeconds = 6;

/// Resolution and bandwidth of a rung ("sd-low", "sd", "720", "1080"); nullopt for others.
struct Rung {
    std::string_view name;
    int width;
    int height;
    int bandwidth;
};
std::optional<Rung> rung(std::string_view name);

/// With `subtitles`, an English subtitles rendition (the programme's captions) joins the variant.
std::string master(const Rung& rung, bool v7, bool describedAudio, bool subtitles, std::string_view query);
/// The subtitles media playlist: one WebVTT segment, `captions` (an address), over the whole duration.
std::string subtitlesMedia(double durationSeconds, std::string_view captions);
/// ceil(duration / 6) segments, the last one shorter; `segmentStem` is "seg" (video) or "aud" (audio).
std::string vodMedia(double durationSeconds, std::string_view segmentStem, std::string_view query);

/// The live window: 6-s segments numbered from `anchor`; the newest complete segment ends at or before `now`.
struct LiveWindow {
    long long firstSequence;  // #EXT-X-MEDIA-SEQUENCE
    long long count;
    double firstStart;  // epoch seconds of the first segment (#EXT-X-PROGRAM-DATE-TIME)
};
LiveWindow liveWindow(double anchor, double now, int windowSeconds);
std::string liveMedia(const LiveWindow& window, std::string_view segmentStem, std::string_view query);

/// Seven MPEG-TS null packets.
std::string transportSegment();
/// 64 bytes of silence.
std::string audioSegment();

}  // namespace orvio::services::hls
