#include "services/search/SearchIndex.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "json/Parse.h"
#include "services/Fixtures.h"

namespace orvio::services {

namespace {

constexpr std::int64_t kProgramRank = 10;
constexpr std::int64_t kEpisodeRank = 20;
constexpr std::int64_t kExtraRank = 30;

std::string textOrEmpty(const json::Value& record, std::string_view key) {
    const std::string* value = textMember(record, key);
    return value ? *value : std::string();
}

json::Value thumbnailMedia(const std::string& url) {
    return json::Object{{"image", json::Object{{"thumbnail", json::Object{{"images", json::Object{{"16x9", url}}}}}}}};
}

json::Value programHit(const json::Value& show) {
    const std::string id = idText(show.find("id")).value_or("");
    const std::string title = textOrEmpty(show, "title");
    json::Object hit{{"objectID", "show-" + id},
                     {"id", id},
                     {"title", title},
                     {"docType", "Program"},
                     {"playable", true},
                     {"tags", json::Array{textOrEmpty(show, "channel")}},
                     {"canonicalURL", "/show/" + textOrEmpty(show, "slug")},
                     {"synopsis", textOrEmpty(show, "description")},
                     {"captions", boolMember(show, "captions")},
                     {"audioDescriptionsEnabled", boolMember(show, "audioDescriptionsEnabled")}};
    if (const json::Value* status = show.find("status"); status && status->isObject()) hit.set("status", *status);
    std::int64_t episodes = 0;
    if (const json::Value* series = show.find("series"); series && series->isArray()) {
        for (const auto& s : series->asArray())
            if (const json::Value* list = s.find("episodes"); list && list->isArray())
                episodes += static_cast<std::int64_t>(list->asArray().size());
    }
    const json::Value* films = show.find("films");
    if (films && films->isArray() && !films->asArray().empty() && episodes == 0) {
        if (auto duration = numberMember(films->asArray().front(), "duration"))
            hit.set("duration", static_cast<std::int64_t>(*duration));
    } else {
        hit.set("series", json::Object{{"episodeCount", episodes}});
    }
    json::Value media = thumbnailMedia(textOrEmpty(show, "thumbnail"));
    if (const json::Value* thumbs = show.find("thumbnails")) {
        if (const std::string* portrait = textMember(*thumbs, "portrait")) {
            media.asObject()["image"].asObject().set("portraits",
                                                     json::Object{{"images", json::Object{{"portrait", *portrait}}}});
        }
    }
    hit.set("media", std::move(media));
    return hit;
}

/// A film of no show: a programme of its own, found by its title and played by its video link.
json::Value filmHit(const json::Value& film) {
    const std::string houseNumber = textOrEmpty(film, "houseNumber");
    const std::string* channel = textMember(film, "channel");
    const std::string* thumbnail = textMember(film, "thumbnail");
    json::Object hit{{"objectID", "video-" + houseNumber},
                     {"id", houseNumber},
                     {"title", textOrEmpty(film, "title")},
                     {"docType", "Program"},
                     {"playable", true},
                     {"tags", json::Array{channel ? *channel : std::string("main")}},
                     {"canonicalURL", "/video/" + houseNumber},
                     {"synopsis", textOrEmpty(film, "description")},
                     {"captions", boolMember(film, "captions", true)},
                     {"audioDescriptionsEnabled", boolMember(film, "audioDescriptionsEnabled")}};
    if (auto duration = numberMember(film, "duration")) hit.set("duration", static_cast<std::int64_t>(*duration));
    hit.set("media",
            thumbnailMedia(thumbnail ? *thumbnail : "{origin}/images/i/videos/" + houseNumber + "/thumb-16x9.jpg"));
    return hit;
}

json::Value episodeHit(const json::Value& show, const json::Value& episode) {
    const std::string houseNumber = textOrEmpty(episode, "houseNumber");
    const std::string showTitle = textOrEmpty(show, "title");
    const std::string episodeTitle = textOrEmpty(episode, "title");
    json::Value media = thumbnailMedia("{origin}/images/i/videos/" + houseNumber + "/thumb-16x9.jpg");
    media.asObject().set("video", json::Object{{"program", json::Object{{"title", showTitle}}}});
    json::Object hit{{"objectID", "video-" + houseNumber},
                     {"id", houseNumber},
                     {"title", showTitle + " - " + episodeTitle},
                     {"showTitle", showTitle},
                     {"episodeTitle", episodeTitle},
                     {"docType", "VideoEpisode"},
                     {"playable", true},
                     {"tags", json::Array{textOrEmpty(show, "channel")}},
                     {"canonicalURL", "/video/" + houseNumber},
                     {"synopsis", textOrEmpty(episode, "description")},
                     {"media", std::move(media)}};
    if (auto duration = numberMember(episode, "duration")) hit.set("duration", static_cast<std::int64_t>(*duration));
    return hit;
}

bool matchesWords(const std::vector<std::string>& queryWords, const std::vector<std::string>& words) {
    for (const auto& q : queryWords) {
        bool found = std::any_of(words.begin(), words.end(), [&q](const std::string& w) { return w.rfind(q, 0) == 0; });
        if (!found) return false;
    }
    return true;
}

std::vector<std::string> hitWords(const json::Value& hit) {
    std::vector<std::string> words;
    for (const char* key : {"title", "showTitle", "episodeTitle", "synopsis"}) {
        if (const std::string* value = textMember(hit, key)) {
            auto more = searchWords(*value);
            words.insert(words.end(), more.begin(), more.end());
        }
    }
    return words;
}

}  // namespace

std::vector<std::string> searchWords(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || u >= 0x80) {
            current += static_cast<char>(std::tolower(u));
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

core::Result<void, std::string> SearchIndex::addHitsFile(std::vector<Entry>& hits, const std::filesystem::path& path) {
    const std::string where = path.string() + ": ";
    std::ifstream file(path);
    if (!file) return core::fail(where + "cannot be read");
    std::stringstream content;
    content << file.rdbuf();
    auto doc = json::parse(content.str());
    if (!doc) return core::fail(where + "not JSON");
    const json::Value* list = doc->find("hits");
    if (!list || !list->isArray()) return core::fail(where + "hits: not an array");
    for (std::size_t i = 0; i < list->asArray().size(); ++i) {
        json::Value hit = list->asArray()[i];
        if (!hit.isObject()) return core::fail(where + "hits." + std::to_string(i) + ": not an object");
        std::int64_t rank = kExtraRank;
        if (const json::Value* r = hit.find("_rank")) {
            auto value = integerOf(*r);
            if (!value) return core::fail(where + "hits." + std::to_string(i) + "._rank: not an integer");
            rank = *value;
            hit.asObject().erase("_rank");
        }
        hits.push_back({std::move(hit), rank, {}});
    }
    return {};
}

core::Result<SearchIndex, std::string> SearchIndex::build(const Fixtures& fixtures,
                                                          const std::vector<std::filesystem::path>& moreHits) {
    SearchIndex index;
    for (const json::Value* show : fixtures.shows()) {
        index.hits_.push_back({programHit(*show), kProgramRank, {}});
    }
    for (const auto& film : fixtures.films()) index.hits_.push_back({filmHit(film), kProgramRank, {}});
    for (const json::Value* show : fixtures.shows()) {
        const json::Value* series = show->find("series");
        if (!series || !series->isArray()) continue;
        for (const auto& s : series->asArray()) {
            const json::Value* episodes = s.find("episodes");
            if (!episodes || !episodes->isArray()) continue;
            for (const auto& episode : episodes->asArray())
                index.hits_.push_back({episodeHit(*show, episode), kEpisodeRank, {}});
        }
    }

    const auto fixturesHits = fixtures.directory() / "search" / "extra-hits.json";
    if (std::filesystem::exists(fixturesHits)) {
        if (auto added = addHitsFile(index.hits_, fixturesHits); !added) return core::fail(added.error());
    }
    for (const auto& path : moreHits) {
        if (auto added = addHitsFile(index.hits_, path); !added) return core::fail(added.error());
    }
    for (auto& entry : index.hits_) entry.words = hitWords(entry.hit);
    std::stable_sort(index.hits_.begin(), index.hits_.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        const std::string* ta = textMember(a.hit, "title");
        const std::string* tb = textMember(b.hit, "title");
        return (ta ? *ta : std::string()) < (tb ? *tb : std::string());
    });
    return index;
}

SearchIndex SearchIndex::fromHits(std::vector<json::Value> hits) {
    SearchIndex index;
    for (auto& hit : hits) {
        auto words = hitWords(hit);
        index.hits_.push_back({std::move(hit), 0, std::move(words)});
    }
    return index;
}

std::vector<const json::Value*> SearchIndex::search(std::string_view query, const SearchFilter& filter) const {
    const auto queryWords = searchWords(query);
    std::vector<const json::Value*> found;
    for (const auto& entry : hits_) {
        if (matchesWords(queryWords, entry.words) && filter.matches(entry.hit)) found.push_back(&entry.hit);
    }
    return found;
}

}  // namespace orvio::services
