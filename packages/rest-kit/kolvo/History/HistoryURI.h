/*
 * Describes each history request as a small object whose setters do not exist: the constructor
 * takes all values, and path(), queryItems() and httpMethod() derive the request from them.
 * Classes that put free text into the path also override isBuildable(), which has to be asked
 * first because path() turns a failed segment into an empty one. Those with only numbers or fixed
 * text in the path have no such check of their own.
 */
#pragma once
// The history endpoints of the user-data service. None sends a body; booleans go out as "1" / "0". House numbers,
// show ids and the article content source are single percent-encoded path segments (see KolvoURI).
#include <cstdint>
#include <optional>
#include <string>

#include "rest-kit/kolvo/Common/KolvoURI.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"
#include "rest-kit/kolvo/History/KolvoSlug.h"

namespace restkit {

/// POST "v2/history/<slug>/<source>/article/<id>"; "UID", "raw"=1, "source", "slug", "done".
class AddArticleHistoryURI final : public KolvoURI {
public:
    // `uid` and `articleContentSource` are both strings, so the compiler does not notice when they
    // are swapped. The first goes into the query, the second into the path.
    AddArticleHistoryURI(std::string uid, std::string articleContentSource, std::int64_t articleId, bool isDone,
                         SourceSystem source, KolvoSlug slug)
        : uid_(std::move(uid)),
          articleContentSource_(std::move(articleContentSource)),
          source_(source),
          slug_(slug),
          id_(articleId),
          isDone_(isDone) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "POST"; }
    // Tests the same conversion that path() applies, so the two must keep using the same value.
    bool isBuildable() const override { return pathSegment(articleContentSource_).has_value(); }

private:
    std::string uid_;
    // Where the article comes from, as a path segment; `source_` is a separate value that goes
    // into the query.
    std::string articleContentSource_;
    SourceSystem source_;
    // Used twice, in the path and as the "slug" item.
    KolvoSlug slug_;
    std::int64_t id_;
    bool isDone_;
};

/// DELETE "v2/history"; "UID", "source", "slug"="watchlist".
class DeleteHistoryURI final : public KolvoURI {
public:
    // Takes no slug, because the query always names the watchlist.
    DeleteHistoryURI(std::string uid, SourceSystem source) : uid_(std::move(uid)), source_(source) {}
    std::string path() const override { return "v2/history"; }
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "DELETE"; }

private:
    std::string uid_;
    SourceSystem source_;
};

/// GET "v2/history/<slug>[/<articleContentSource>][/<historyType>]"; "UID", "slug", "source", "raw"=1, "limit".
class ListArticleHistoryURI final : public KolvoURI {
public:
    // `articleContentSource` and `historyType` may be left out, and each one left out shortens the
    // path by a segment.
    ListArticleHistoryURI(std::string uid, std::optional<std::string> articleContentSource, SourceSystem source,
                          KolvoSlug slug, std::optional<HistoryType> historyType, std::uint64_t limit)
        : uid_(std::move(uid)),
          articleContentSource_(std::move(articleContentSource)),
          source_(source),
          slug_(slug),
          historyType_(historyType),
          limit_(limit) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    // An absent source is fine because path() skips it; only a given one must encode. The history
    // type comes from a fixed set of values and is not checked.
    bool isBuildable() const override {
        return !articleContentSource_ || pathSegment(*articleContentSource_).has_value();
    }

private:
    std::string uid_;
    std::optional<std::string> articleContentSource_;
    SourceSystem source_;
    KolvoSlug slug_;
    // Sent as its raw text, always as the last path segment.
    std::optional<HistoryType> historyType_;
    // Unsigned, so a negative limit cannot be expressed; a 0 is sent as it is.
    std::uint64_t limit_;
};

/// GET "v2/history/video/recent"; "UID", "slug", "source", "done" (absent counts as false), "raw"=1, "limit".
class RecentVideoHistoryURI final : public KolvoURI {
public:
    RecentVideoHistoryURI(std::string uid, SourceSystem source, KolvoSlug slug, std::optional<bool> markedAsDone,
                          std::uint64_t limit)
        : uid_(std::move(uid)), source_(source), slug_(slug), markedAsDone_(markedAsDone), limit_(limit) {}
    std::string path() const override { return "v2/history/video/recent"; }
    QueryItems queryItems() const override;

private:
    std::string uid_;
    SourceSystem source_;
    KolvoSlug slug_;
    // Keeps the difference between unset and false, though queryItems() sends both as "0".
    std::optional<bool> markedAsDone_;
    std::uint64_t limit_;
};

/// PATCH "v2/history/show/<showId>/video/<houseNumber>/progress/<progress>";
/// "UID", "source", "slug"="watchlist", "raw"=1, "done".
class UpdateVideoProgressURI final : public KolvoURI {
public:
    // `showId` and `progress` are both 64-bit integers on either side of the house number, so mind
    // the order when calling.
    UpdateVideoProgressURI(std::string uid, SourceSystem source, std::int64_t showId, std::string houseNumber,
                           std::int64_t progress, bool isDone)
        : uid_(std::move(uid)),
          source_(source),
          showId_(showId),
          houseNumber_(std::move(houseNumber)),
          progress_(progress),
          isDone_(isDone) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "PATCH"; }
    // The house number is the only free text in this path; the show id and the progress are
    // numbers and need no encoding.
    bool isBuildable() const override { return pathSegment(houseNumber_).has_value(); }

private:
    std::string uid_;
    SourceSystem source_;
    std::int64_t showId_;
    std::string houseNumber_;
    // Travels in the path, while `isDone_` travels in the query, so one request sets both.
    std::int64_t progress_;
    bool isDone_;
};

/// GET "v2/history/show/<showId>"; "UID", "slug", "source", "raw"=1, then "done" only when given.
class VideoHistoryForShowURI final : public KolvoURI {
public:
    // Here the show id comes before the source, unlike in the two requests for a single video.
    VideoHistoryForShowURI(std::string uid, std::int64_t showId, SourceSystem source, KolvoSlug slug,
                           std::optional<bool> markedAsDone)
        : uid_(std::move(uid)), showId_(showId), source_(source), slug_(slug), markedAsDone_(markedAsDone) {}
    std::string path() const override { return "v2/history/show/" + std::to_string(showId_); }
    QueryItems queryItems() const override;

private:
    std::string uid_;
    std::int64_t showId_;
    SourceSystem source_;
    KolvoSlug slug_;
    // Three states: unset leaves "done" out of the query, true sends "1" and false sends "0".
    std::optional<bool> markedAsDone_;
};

/// GET "v2/history/video"; "UID", "slug", "source", "raw"=1, "limit" (fixed when made).
class VideoHistoryURI final : public KolvoURI {
public:
    // Takes `uid` by reference, since its text is copied straight into the query list and no
    // member keeps it.
    VideoHistoryURI(const std::string& uid, SourceSystem source, KolvoSlug slug, std::uint64_t limit);
    std::string path() const override { return "v2/history/video"; }
    // Returns a copy, so a caller may add to its list without changing later results.
    QueryItems queryItems() const override { return queryItems_; }

private:
    // The finished query, in sending order. A new parameter has to be added in the constructor.
    QueryItems queryItems_;
};

/// GET "v2/history/show/<showId>/video/<houseNumber>"; "UID", "source", "slug"="watchlist", "raw"=1.
class VideoProgressURI final : public KolvoURI {
public:
    // The same address as UpdateVideoProgressURI up to the house number, without the "progress"
    // part.
    VideoProgressURI(std::string uid, SourceSystem source, std::int64_t showId, std::string houseNumber)
        : uid_(std::move(uid)), source_(source), showId_(showId), houseNumber_(std::move(houseNumber)) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    // Must hold before path() is used; otherwise the path would end in "/video/" with no house
    // number.
    bool isBuildable() const override { return pathSegment(houseNumber_).has_value(); }

private:
    std::string uid_;
    SourceSystem source_;
    std::int64_t showId_;
    std::string houseNumber_;
};

}  // namespace restkit
