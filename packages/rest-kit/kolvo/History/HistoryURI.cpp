/*
 * Assembles the paths and query items of the history requests from the values each object holds.
 * Free text in a path goes through segment(), numbers through std::to_string and booleans in a
 * query through flag(). Callers check isBuildable() before using a path, since path() itself
 * reports no failure.
 */
#include "rest-kit/kolvo/History/HistoryURI.h"

namespace restkit {

namespace {

std::string flag(bool value) {
    return value ? "1" : "0";
}
/// A value already checked by isBuildable(); an unbuildable one leaves an empty segment.
std::string segment(std::string_view value) {
    // Without that check a failed value would give a path with two slashes in a row or a trailing
    // one.
    return KolvoURI::pathSegment(value).value_or("");
}

}  // namespace

std::string AddArticleHistoryURI::path() const {
    // Slug watchlist, source "news" and id 42 give "v2/history/watchlist/news/article/42".
    return "v2/history/" + core::rawText(slug_) + "/" + segment(articleContentSource_) + "/article/" +
           std::to_string(id_);
}

QueryItems AddArticleHistoryURI::queryItems() const {
    return {{"UID", uid_},
            {"raw", "1"},
            {"source", core::rawText(source_)},
            {"slug", core::rawText(slug_)},
            {"done", flag(isDone_)}};
}

QueryItems DeleteHistoryURI::queryItems() const {
    return {{"UID", uid_}, {"source", core::rawText(source_)}, {"slug", "watchlist"}};
}

std::string ListArticleHistoryURI::path() const {
    std::string path = "v2/history/" + core::rawText(slug_);
    // The two parts are independent: with only a history type given, it follows the slug directly.
    if (articleContentSource_) path += "/" + segment(*articleContentSource_);
    if (historyType_) path += "/" + std::string(toRaw(*historyType_));
    return path;
}

QueryItems ListArticleHistoryURI::queryItems() const {
    return {{"UID", uid_},
            {"slug", core::rawText(slug_)},
            {"source", core::rawText(source_)},
            {"raw", "1"},
            {"limit", std::to_string(limit_)}};
}

// An unset `markedAsDone_` is sent as "done"=0, whereas VideoHistoryForShowURI leaves the item
// out.
QueryItems RecentVideoHistoryURI::queryItems() const {
    return {{"UID", uid_},
            {"slug", core::rawText(slug_)},
            {"source", core::rawText(source_)},
            {"done", flag(markedAsDone_.value_or(false))},
            {"raw", "1"},
            {"limit", std::to_string(limit_)}};
}

std::string UpdateVideoProgressURI::path() const {
    // Show 12, house number "HRBL0103" and progress 754 give
    // "v2/history/show/12/video/HRBL0103/progress/754".
    return "v2/history/show/" + std::to_string(showId_) + "/video/" + segment(houseNumber_) + "/progress/" +
           std::to_string(progress_);
}

QueryItems UpdateVideoProgressURI::queryItems() const {
    return {{"UID", uid_},
            {"source", core::rawText(source_)},
            {"slug", "watchlist"},
            {"raw", "1"},
            {"done", flag(isDone_)}};
}

QueryItems VideoHistoryForShowURI::queryItems() const {
    QueryItems items{{"UID", uid_}, {"slug", core::rawText(slug_)}, {"source", core::rawText(source_)}, {"raw", "1"}};
    // Tests presence, not truth, so a given false is still sent as "0".
    if (markedAsDone_) items.push_back({"done", flag(*markedAsDone_)});
    return items;
}

// Builds the whole list once; the arguments are not kept in any other form.
VideoHistoryURI::VideoHistoryURI(const std::string& uid, SourceSystem source, KolvoSlug slug, std::uint64_t limit)
    : queryItems_{{"UID", uid},
                  {"slug", core::rawText(slug)},
                  {"source", core::rawText(source)},
                  {"raw", "1"},
                  {"limit", std::to_string(limit)}} {}

std::string VideoProgressURI::path() const {
    return "v2/history/show/" + std::to_string(showId_) + "/video/" + segment(houseNumber_);
}

QueryItems VideoProgressURI::queryItems() const {
    return {{"UID", uid_}, {"source", core::rawText(source_)}, {"slug", "watchlist"}, {"raw", "1"}};
}

}  // namespace restkit
