#pragma once
// HLS playlists: master playlists (variants and renditions) and media playlists (segments, live or on demand).
// The parser takes any bytes and answers a playlist or an error value, never more: it is strict about what the
// player needs (the header, attribute lists, segment durations and their URIs) and ignores tags it does not
// know. It runs in time linear in the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Result.h"

namespace media::hls {

/// An `#EXT-X-MEDIA` entry.
struct Rendition {
    std::string type;  // "AUDIO", "VIDEO", "SUBTITLES", "CLOSED-CAPTIONS"
    std::string groupId;
    std::string name;
    std::optional<std::string> language;
    std::optional<std::string> assocLanguage;
    bool isDefault = false;
    bool autoselect = false;
    bool forced = false;
    std::vector<std::string> characteristics;  // CHARACTERISTICS split at ","
    std::optional<std::string> uri;
    std::optional<std::string> instreamId;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

/// An `#EXT-X-STREAM-INF` entry with the URI line after it.
struct Variant {
    std::string uri;
    std::int64_t bandwidth = 0;
    std::optional<std::int64_t> averageBandwidth;
    std::optional<std::string> codecs;
    std::optional<std::string> resolution;
    std::optional<std::string> audioGroup;
    std::optional<std::string> subtitlesGroup;
    std::optional<std::string> closedCaptionsGroup;
    friend bool operator==(const Variant&, const Variant&) = default;
};

struct MasterPlaylist {
    int version = 1;
    bool independentSegments = false;
    std::vector<Variant> variants;
    std::vector<Rendition> renditions;
};

struct Segment {
    double duration = 0;
    std::string uri;
};

struct MediaPlaylist {
    int version = 1;
    std::optional<double> targetDuration;
    std::int64_t mediaSequence = 0;
    std::optional<std::string> playlistType;  // "VOD", "EVENT"
    /// The first `#EXT-X-PROGRAM-DATE-TIME`, as written.
    std::optional<std::string> programDateTime;
    bool endList = false;
    std::vector<Segment> segments;
    /// The sum of the segment durations, in seconds.
    double totalDuration = 0;
};

using Playlist = std::variant<MasterPlaylist, MediaPlaylist>;

struct ParseError {
    /// 1-based line of the fault (0: the input as a whole).
    std::size_t line = 0;
    std::string message;
    /// "line 3: …" or the message alone.
    std::string description() const;
};

core::Result<Playlist, ParseError> parse(std::string_view bytes);

/// A quoted-string or plain attribute list ("A=1,B=\"x,y\""), split into pairs in order; an error message when it
/// is malformed (missing "=", unterminated quote, empty or duplicate name, junk after a quoted value).
core::Result<std::vector<std::pair<std::string, std::string>>, std::string> parseAttributes(std::string_view text);

}  // namespace media::hls
