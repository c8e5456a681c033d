#pragma once
// The fixture set, read and checked once at start: settings, the catalogue (channels, pages, collections, shows
// and their videos, films, live streams and schedules, navigation, avatars, remap table, alerts, messages, raw
// failure bodies), image sizes, static descriptors and hand-written captions. Read-only once loaded, so any
// thread may read it.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"

namespace orvio::services {

struct FixtureSettings {
    std::uint64_t seed = 1;
    std::string defaultAccount;
    std::optional<double> autoLinkAfterSeconds;
    bool strictUserAgent = false;
    double codeLifetimeSeconds = 300;
    double accessLifetimeSeconds = 3600;
    double refreshLifetimeSeconds = 30 * 86400;
    double renewWithinSeconds = 600;
    double streamTokenLifetimeSeconds = 21600;
    double streamTokenSkewSeconds = 300;
    std::string streamKey;
};

/// Where a house number lives.
struct VideoRef {
    enum class Kind { episode, extra, trailer, feature, film, livestream };
    Kind kind = Kind::episode;
    const json::Value* video = nullptr;   // the fixture record (for live streams: the livestreams.json entry)
    const json::Value* show = nullptr;    // holding show, if any
    const json::Value* series = nullptr;  // holding series, if any
    int seriesNumber = 0;
    int episodeIndex = -1;  // position in the series' episodes
};

struct RawEntry {
    std::string path;  // "v2/video/RAWNOLINKS", lower-cased
    std::vector<std::pair<std::string, std::string>> query;
    int status = 200;
    std::string body;
};

/// One programme on air: its schedule entry, its start and end (UTC seconds).
struct Airing {
    const json::Value* entry = nullptr;
    double start = 0;
    double end = 0;
};

/// A live stream's schedule: its entries, one after another from the anchor (UTC seconds), the cycle of them
/// repeating before and after it.
struct Schedule {
    double anchor = 0;
    std::vector<const json::Value*> entries;
    std::vector<double> durations;
    double cycle = 0;

    /// The programme on air at `at`; none for a schedule without entries.
    std::optional<Airing> airingAt(double at) const;
};

class Fixtures {
public:
    /// Reads every file; the error names the file and member of the first problem.
    static core::Result<std::unique_ptr<Fixtures>, std::string> load(const std::filesystem::path& directory);
    /// One JSON file, for the modules that keep fixtures of their own; the error names the file.
    static core::Result<json::Value, std::string> readJson(const std::filesystem::path& path);

    FixtureSettings& settings() { return settings_; }
    const FixtureSettings& settings() const { return settings_; }

    const json::Value* channel(const std::string& id) const;
    const json::Array& channels() const;
    /// "home", "channel-main", "category-film"
    const json::Value* page(const std::string& key) const;
    const json::Value* collection(const std::string& id) const;
    const json::Value* show(const std::string& slugOrId) const;
    const std::vector<const json::Value*>& shows() const { return showOrder_; }
    const VideoRef* video(const std::string& houseNumber) const;  // any case
    /// The films of films.json, which belong to no show.
    const json::Array& films() const { return films_.asArray(); }
    const json::Array& liveStreams() const;
    const Schedule* schedule(const std::string& houseNumber) const;
    const json::Value& navigation() const { return navigation_; }
    const json::Value& avatars() const { return avatars_; }
    const json::Value& remap() const { return remap_; }
    const json::Value& alerts() const { return alerts_; }
    const json::Value& messages() const { return messages_; }
    const std::vector<RawEntry>& raw() const { return raw_; }
    const json::Value& imageSizes() const { return images_; }
    const std::string* staticFile(const std::string& name) const;
    const std::string* vttCaptions(const std::string& name) const;
    const std::string* xmlCaptions(const std::string& name) const;
    const std::filesystem::path& directory() const { return directory_; }

private:
    // The steps of load(), in order (settings, catalogue files, videos, schedules, collections and pages, raw
    // failure bodies, static descriptors and captions); each answers the first problem it finds.
    using Loaded = core::Result<core::Void, std::string>;
    Loaded loadSettings();
    Loaded loadCatalogueFiles();
    /// Shows, their videos, films and live streams.
    Loaded loadVideos();
    Loaded loadSchedules();
    /// Collections and pages, with their references.
    Loaded loadCollectionsAndPages();
    Loaded loadRawBodies();
    Loaded loadTextFiles();
    Loaded registerVideo(const std::filesystem::path& file, const std::string& where, VideoRef ref);
    /// A collection's item names a show, video or series that exists.
    Loaded checkItem(const std::filesystem::path& file, const std::string& where, const json::Value& item) const;

    std::filesystem::path directory_;
    FixtureSettings settings_;
    json::Value channels_, navigation_, avatars_, remap_, alerts_, messages_, images_, liveStreams_, films_;
    std::map<std::string, json::Value> pages_, collections_, shows_;
    std::map<std::string, std::string> showIds_;  // id text → slug
    std::vector<const json::Value*> showOrder_;
    std::map<std::string, VideoRef> videos_;
    std::map<std::string, json::Value> scheduleFiles_;
    std::map<std::string, Schedule> schedules_;
    std::vector<RawEntry> raw_;
    std::map<std::string, std::string> static_, vtt_, xml_;
};

/// Any JSON number as a double; nullopt for other kinds.
std::optional<double> numberOf(const json::Value& value);
/// A JSON integer (or an integral double) as a signed 64-bit number; nullopt otherwise.
std::optional<std::int64_t> integerOf(const json::Value& value);

/// Member lookups that tolerate any shape.
const std::string* textMember(const json::Value& value, std::string_view key);
std::optional<double> numberMember(const json::Value& value, std::string_view key);
bool boolMember(const json::Value& value, std::string_view key, bool fallback = false);
/// A number or text member as text ("1001" for 1001).
std::optional<std::string> idText(const json::Value* value);

/// Whether /captions/vtt/{name}.vtt answers: hand-written captions of that name, or a video (not a live stream)
/// with captions and a duration, whose captions are generated. The streams' master playlists offer subtitles by it.
bool servesVttCaptions(const Fixtures& fixtures, const std::string& name);

}  // namespace orvio::services
