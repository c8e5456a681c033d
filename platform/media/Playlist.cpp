#include "media/Playlist.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "foundation/Data.h"
#include "foundation/Text.h"

namespace media::hls {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

const std::string* find(const Attributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

std::optional<std::string> optionalText(const Attributes& attributes, std::string_view name) {
    if (const auto* v = find(attributes, name)) return *v;
    return std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// A decimal-floating-point that is finite and not negative.
std::optional<double> parseDuration(std::string_view text) {
    double value = 0;
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

struct Parser {
    std::size_t lineNumber = 0;

    core::Unexpected<ParseError> error(std::string message) const {
        return core::fail(ParseError{lineNumber, std::move(message)});
    }
};

std::optional<bool> yesNo(const Attributes& attributes, std::string_view name, std::string& problem) {
    const auto* v = find(attributes, name);
    if (!v) return false;
    if (*v == "YES") return true;
    if (*v == "NO") return false;
    problem = std::string(name) + " is neither YES nor NO";
    return std::nullopt;
}

}  // namespace

std::string ParseError::description() const {
    return line == 0 ? message : "line " + std::to_string(line) + ": " + message;
}

core::Result<Attributes, std::string> parseAttributes(std::string_view text) {
    Attributes out;
    std::unordered_set<std::string_view> seen;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto eq = text.find('=', i);
        if (eq == std::string_view::npos) return core::fail(std::string("an attribute without \"=\""));
        const std::string_view name = text.substr(i, eq - i);
        if (name.empty()) return core::fail(std::string("an attribute without a name"));
        for (char c : name) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
                return core::fail("the attribute name \"" + std::string(name) + "\" is not upper-case letters");
        }
        if (!seen.insert(name).second) return core::fail("the attribute " + std::string(name) + " appears twice");
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string_view::npos)
                return core::fail("the value of " + std::string(name) + " has no closing quote");
            value = std::string(text.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < text.size() && text[i] != ',')
                return core::fail("junk after the quoted value of " + std::string(name));
        } else {
            auto comma = text.find(',', i);
            if (comma == std::string_view::npos) comma = text.size();
            value = std::string(text.substr(i, comma - i));
            if (value.empty()) return core::fail("the attribute " + std::string(name) + " has no value");
            i = comma;
        }
        out.emplace_back(std::string(name), std::move(value));
        if (i < text.size()) {
            ++i;  // the comma
            if (i == text.size()) return core::fail(std::string("a trailing comma"));
        }
    }
    return out;
}

core::Result<Playlist, ParseError> parse(std::string_view bytes) {
    Parser p;
    if (startsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!foundation::isValidUtf8(bytes)) return p.error("the playlist is not UTF-8 text");
    if (bytes.find('\0') != std::string_view::npos) return p.error("the playlist contains a NUL byte");

    MasterPlaylist master;
    MediaPlaylist media;
    bool sawMasterTag = false;
    bool sawMediaTag = false;
    bool sawHeader = false;
    int version = 1;
    // The duration of an #EXTINF waiting for its URI line (a flag and a value: GCC's -O2 flow analysis takes an
    // optional's value read under its check for a read of an unset value).
    bool durationPending = false;
    double pendingDuration = 0;
    std::optional<Variant> pendingVariant;

    std::size_t position = 0;
    while (position < bytes.size() || (position == bytes.size() && !sawHeader && p.lineNumber == 0)) {
        auto newline = bytes.find('\n', position);
        if (newline == std::string_view::npos) newline = bytes.size();
        std::string_view line = bytes.substr(position, newline - position);
        position = newline + 1;
        ++p.lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!sawHeader) {
            if (line != "#EXTM3U") {
                p.lineNumber = 0;
                return p.error("the text does not start with #EXTM3U");
            }
            sawHeader = true;
            continue;
        }
        // Blank lines are ignored; so is white space around a URI line.
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        if (line[0] != '#') {
            line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
            if (pendingVariant) {
                pendingVariant->uri = std::string(line);
                master.variants.push_back(std::move(*pendingVariant));
                pendingVariant.reset();
            } else if (durationPending) {
                media.segments.push_back({pendingDuration, std::string(line)});
                media.totalDuration += pendingDuration;
                if (!std::isfinite(media.totalDuration)) return p.error("the segment durations overflow");
                durationPending = false;
            } else {
                return p.error("a URI line without #EXTINF or #EXT-X-STREAM-INF before it");
            }
            continue;
        }
        if (!startsWith(line, "#EXT")) continue;  // a comment

        const auto colon = line.find(':');
        const std::string_view tag = line.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);

        if (tag == "#EXTM3U") return p.error("#EXTM3U appears twice");
        if (tag == "#EXT-X-VERSION") {
            auto v = parseInteger(value);
            if (!v || *v < 1 || *v > 100) return p.error("#EXT-X-VERSION is not a version number");
            version = static_cast<int>(*v);
        } else if (tag == "#EXT-X-INDEPENDENT-SEGMENTS") {
            master.independentSegments = true;
        } else if (tag == "#EXT-X-STREAM-INF") {
            sawMasterTag = true;
            if (pendingVariant) return p.error("#EXT-X-STREAM-INF without a URI line after it");
            auto attributes = parseAttributes(value);
            if (!attributes) return p.error("#EXT-X-STREAM-INF: " + attributes.error());
            const auto* bandwidth = find(*attributes, "BANDWIDTH");
            if (!bandwidth) return p.error("#EXT-X-STREAM-INF without BANDWIDTH");
            auto bits = parseInteger(*bandwidth);
            if (!bits) return p.error("#EXT-X-STREAM-INF: BANDWIDTH is not a number");
            Variant variant;
            variant.bandwidth = *bits;
            if (const auto* average = find(*attributes, "AVERAGE-BANDWIDTH")) {
                auto a = parseInteger(*average);
                if (!a) return p.error("#EXT-X-STREAM-INF: AVERAGE-BANDWIDTH is not a number");
                variant.averageBandwidth = *a;
            }
            variant.codecs = optionalText(*attributes, "CODECS");
            variant.resolution = optionalText(*attributes, "RESOLUTION");
            variant.audioGroup = optionalText(*attributes, "AUDIO");
            variant.subtitlesGroup = optionalText(*attributes, "SUBTITLES");
            variant.closedCaptionsGroup = optionalText(*attributes, "CLOSED-CAPTIONS");
            pendingVariant = std::move(variant);
        } else if (tag == "#EXT-X-MEDIA") {
            sawMasterTag = true;
            auto attributes = parseAttributes(value);
            if (!attributes) return p.error("#EXT-X-MEDIA: " + attributes.error());
            Rendition r;
            const auto* type = find(*attributes, "TYPE");
            const auto* group = find(*attributes, "GROUP-ID");
            const auto* name = find(*attributes, "NAME");
            if (!type || !group || !name) return p.error("#EXT-X-MEDIA needs TYPE, GROUP-ID and NAME");
            if (*type != "AUDIO" && *type != "VIDEO" && *type != "SUBTITLES" && *type != "CLOSED-CAPTIONS")
                return p.error("#EXT-X-MEDIA: unknown TYPE " + *type);
            r.type = *type;
            r.groupId = *group;
            r.name = *name;
            r.language = optionalText(*attributes, "LANGUAGE");
            r.assocLanguage = optionalText(*attributes, "ASSOC-LANGUAGE");
            std::string problem;
            auto isDefault = yesNo(*attributes, "DEFAULT", problem);
            auto autoselect = yesNo(*attributes, "AUTOSELECT", problem);
            auto forced = yesNo(*attributes, "FORCED", problem);
            if (!isDefault || !autoselect || !forced) return p.error("#EXT-X-MEDIA: " + problem);
            r.isDefault = *isDefault;
            r.autoselect = *autoselect;
            r.forced = *forced;
            if (const auto* c = find(*attributes, "CHARACTERISTICS"))
                r.characteristics = foundation::text::split(*c, ",");
            r.uri = optionalText(*attributes, "URI");
            r.instreamId = optionalText(*attributes, "INSTREAM-ID");
            if (r.type == "CLOSED-CAPTIONS" && r.uri) return p.error("#EXT-X-MEDIA: closed captions with a URI");
            master.renditions.push_back(std::move(r));
        } else if (tag == "#EXTINF") {
            sawMediaTag = true;
            if (durationPending) return p.error("#EXTINF without a URI line after it");
            const auto comma = value.find(',');
            auto duration = parseDuration(value.substr(0, comma));
            if (!duration) return p.error("#EXTINF: the duration is not a number of seconds");
            pendingDuration = *duration;
            durationPending = true;
        } else if (tag == "#EXT-X-TARGETDURATION") {
            sawMediaTag = true;
            auto target = parseInteger(value);
            if (!target) return p.error("#EXT-X-TARGETDURATION is not a whole number of seconds");
            media.targetDuration = static_cast<double>(*target);
        } else if (tag == "#EXT-X-MEDIA-SEQUENCE") {
            sawMediaTag = true;
            auto sequence = parseInteger(value);
            if (!sequence) return p.error("#EXT-X-MEDIA-SEQUENCE is not a number");
            media.mediaSequence = *sequence;
        } else if (tag == "#EXT-X-PLAYLIST-TYPE") {
            sawMediaTag = true;
            if (value != "VOD" && value != "EVENT") return p.error("#EXT-X-PLAYLIST-TYPE is neither VOD nor EVENT");
            media.playlistType = std::string(value);
        } else if (tag == "#EXT-X-PROGRAM-DATE-TIME") {
            sawMediaTag = true;
            if (value.empty()) return p.error("#EXT-X-PROGRAM-DATE-TIME without a date");
            if (!media.programDateTime) media.programDateTime = std::string(value);
        } else if (tag == "#EXT-X-ENDLIST") {
            sawMediaTag = true;
            media.endList = true;
        }
        if (sawMasterTag && sawMediaTag) return p.error("master and media playlist tags mixed");
    }
    if (!sawHeader) return p.error("the text does not start with #EXTM3U");
    ++p.lineNumber;
    if (pendingVariant) return p.error("#EXT-X-STREAM-INF without a URI line after it");
    if (durationPending) return p.error("#EXTINF without a URI line after it");
    if (sawMasterTag) {
        if (master.variants.empty()) return p.error("a master playlist without #EXT-X-STREAM-INF");
        master.version = version;
        return Playlist(std::move(master));
    }
    if (sawMediaTag) {
        media.version = version;
        return Playlist(std::move(media));
    }
    p.lineNumber = 0;
    return p.error("neither a master nor a media playlist");
}

}  // namespace media::hls
