#pragma once
// Catalogue records rendered from the fixtures in their wire form: what a fixture leaves out (entity tags,
// links and hrefs, show, series and channel titles, episode counts, next episodes, playlists with stream and
// caption addresses, the analytics block) is derived here. Texts keep "{origin}" and relative dates until the
// answer is substituted.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json/Value.h"
#include "services/Exchange.h"

namespace orvio::services {

class Fixtures;
struct VideoRef;

struct PageOptions {
    bool v3 = false;
    bool allLiveStreams = false;
    bool embedHighlight = false;
    std::set<std::string> include;  // v3 collection flags: description, captions, classification, availability
};

struct ShowOptions {
    std::set<std::string> embeds;  // highlightVideo, selectedSeries, seriesList
    std::optional<int> seriesNumber;
    std::optional<std::string> videoHouseNumber;
    std::optional<std::set<std::string>> channels;
};

class Records {
public:
    Records(const Fixtures& fixtures, std::string origin);

    std::optional<json::Value> page(const std::string& key, const PageOptions& options) const;
    std::optional<json::Value> collection(const std::string& id, const PageOptions& options) const;
    std::optional<json::Value> show(const std::string& slugOrId, const ShowOptions& options) const;
    std::optional<json::Value> seriesBySlug(const std::string& slug, int number, bool withVideos,
                                            const std::optional<std::set<std::string>>& channels) const;
    std::optional<json::Value> video(const std::string& houseNumber, const PageOptions& options) const;
    json::Value liveStreams(const std::optional<std::string>& area) const;
    std::optional<json::Value> nowNext(const std::string& houseNumber, double at) const;
    std::optional<json::Value> remap(const std::string& path, const std::vector<QueryItem>& query) const;
    json::Value showsIndex(const std::string& which, const std::optional<std::set<std::string>>& channels) const;
    std::optional<json::Value> related(const std::string& slug,
                                       const std::optional<std::set<std::string>>& channels) const;
    json::Value navigation(const std::string& which) const;
    json::Value mainMenu() const;
    json::Value search(const std::string& keyword, const std::optional<std::set<std::string>>& channels) const;
    std::optional<json::Value> alert(const std::string& id) const;
    json::Value browse() const;

    /// The eight live-stream area codes.
    static bool isAreaCode(const std::string& code);
    /// Replaces "{origin}" in a raw text.
    static std::string substituteText(std::string text, const std::string& origin);
    /// The path segment under which XML caption addresses name their file.
    static constexpr const char* captionMarker = "_definst_";

private:
    json::Value renderVideo(const VideoRef& ref, const PageOptions& options) const;
    json::Value renderLiveStream(const json::Value& stream) const;
    json::Value renderShow(const json::Value& show) const;
    json::Value renderSeries(const json::Value& show, const json::Value& series, bool withVideos) const;
    std::optional<json::Value> renderItem(const json::Value& item, const PageOptions& options) const;
    json::Value renderCollection(const json::Value& collection, const PageOptions& options) const;
    std::string channelTitle(const std::string& id) const;

    const Fixtures& fixtures_;
    std::string origin_;
};

}  // namespace orvio::services
