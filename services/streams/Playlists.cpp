#include "services/streams/Playlists.h"

#include <cmath>
#include <cstdio>

#include "services/Dates.h"

namespace orvio::services::hls {

namespace {

constexpr Rung rungs[] = {
    {"sd-low", 640, 360, 800000},
    {"sd", 960, 540, 1500000},
    {"720", 1280, 720, 3000000},
    {"1080", 1920, 1080, 6000000},
};

std::string withQuery(std::string address, std::string_view query) {
    if (!query.empty()) {
        address += '?';
        address += query;
    }
    return address;
}

std::string extinf(double seconds) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "#EXTINF:%.3f,\n", seconds);
    return buffer;
}

std::string segmentName(std::string_view stem, long long n) {
    return std::string(stem) + "-" + std::to_string(n) + (stem == "aud" ? ".aac" : ".ts");
}

}  // namespace

std::optional<Rung> rung(std::string_view name) {
    for (const auto& r : rungs) {
        if (r.name == name) return r;
    }
    return std::nullopt;
}

std::string master(const Rung& rung, bool v7, bool describedAudio, bool subtitles, std::string_view query) {
    std::string name(rung.name);
    std::string out = "#EXTM3U\n";
    out += v7 ? "#EXT-X-VERSION:7\n#EXT-X-INDEPENDENT-SEGMENTS\n" : "#EXT-X-VERSION:3\n";
    out +=
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,URI=\"" +
        withQuery(name + "/audio-main.m3u8", query) + "\"\n";
    if (describedAudio) {
        out +=
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English (described)\",LANGUAGE=\"en\",DEFAULT=NO,"
            "AUTOSELECT=YES,CHARACTERISTICS=\"public.accessibility.describes-video\",URI=\"" +
            withQuery(name + "/audio-ad.m3u8", query) + "\"\n";
    }
    if (subtitles) {
        out +=
            "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=NO,"
            "AUTOSELECT=YES,CHARACTERISTICS=\"public.accessibility.transcribes-spoken-dialog,"
            "public.accessibility.describes-music-and-sound\",URI=\"" +
            withQuery(name + "/subtitles.m3u8", query) + "\"\n";
    }
    out += "#EXT-X-STREAM-INF:BANDWIDTH=" + std::to_string(rung.bandwidth) +
           ",RESOLUTION=" + std::to_string(rung.width) + "x" + std::to_string(rung.height) +
           ",CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"aud\"" + (subtitles ? ",SUBTITLES=\"subs\"" : "") + "\n";
    out += withQuery(name + "/index.m3u8", query) + "\n";
    return out;
}

std::string vodMedia(double durationSeconds, std::string_view segmentStem, std::string_view query) {
    long long whole = static_cast<long long>(std::ceil(std::max(durationSeconds, 0.0)));
    long long count = (whole + segmentSeconds - 1) / segmentSeconds;
    std::string out =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (long long n = 0; n < count; ++n) {
        double length = std::min<double>(segmentSeconds, durationSeconds - static_cast<double>(n * segmentSeconds));
        out += extinf(length);
        out += withQuery(segmentName(segmentStem, n), query) + "\n";
    }
    out += "#EXT-X-ENDLIST\n";
    return out;
}

std::string subtitlesMedia(double durationSeconds, std::string_view captions) {
    const long long whole = static_cast<long long>(std::ceil(std::max(durationSeconds, 0.0)));
    std::string out = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(whole) +
                      "\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-MEDIA-SEQUENCE:0\n";
    out += extinf(durationSeconds);
    out += std::string(captions) + "\n#EXT-X-ENDLIST\n";
    return out;
}

LiveWindow liveWindow(double anchor, double now, int windowSeconds) {
    long long completed = static_cast<long long>(std::floor((now - anchor) / segmentSeconds));  // segments ended
    long long count = std::max(1, windowSeconds / segmentSeconds);
    long long newest = std::max(0LL, completed - 1);
    long long first = std::max(0LL, newest - count + 1);
    return LiveWindow{first, newest - first + 1, anchor + static_cast<double>(first * segmentSeconds)};
}

std::string liveMedia(const LiveWindow& window, std::string_view segmentStem, std::string_view query) {
    std::string out = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:" +
                      std::to_string(window.firstSequence) +
                      "\n#EXT-X-PROGRAM-DATE-TIME:" + dates::isoMillis(window.firstStart) + "\n";
    for (long long i = 0; i < window.count; ++i) {
        out += extinf(segmentSeconds);
        out += withQuery(segmentName(segmentStem, window.firstSequence + i), query) + "\n";
    }
    return out;
}

std::string transportSegment() {
    std::string out;
    for (int i = 0; i < 7; ++i) {
        std::string packet(188, '\xFF');
        packet[0] = '\x47';
        packet[1] = '\x1F';
        packet[2] = '\xFF';
        packet[3] = '\x10';
        out += packet;
    }
    return out;
}

std::string audioSegment() {
    return std::string(64, '\0');
}

}  // namespace orvio::services::hls
