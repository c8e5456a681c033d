/*
 * Builds the paths and query items of the show requests. The classes keep their inputs raw in
 * public members and work out path() and queryItems() on each call, so a member changed later
 * shows in the next one. Shared helpers join identifiers and make the channel item, and a table
 * turns the filter type into a path suffix.
 */
#pragma once
// The show requests: one show (opened at a series or an episode), several shows, the show index and related
// shows. Slugs, ids and house numbers stand as encoded path segments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Support/PathSegment.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

// A new value needs a row in the table below, whose text ends the index path.
enum class ShowsFilterType { ClosedCaptions, AudioDescriptions, Default };

}  // namespace restkit

// Stands outside restkit because a core template must be specialised in a scope that encloses
// core, and ahead of ShowsIndexURI, whose path() calls toRaw.
template <>
struct core::RawValues<restkit::ShowsFilterType> {
    static constexpr RawTable<restkit::ShowsFilterType, 3> table{{{restkit::ShowsFilterType::ClosedCaptions, "/cc"},
                                                                  {restkit::ShowsFilterType::AudioDescriptions, "/ad"},
                                                                  {restkit::ShowsFilterType::Default, ""}}};
};

namespace restkit {

namespace detail {
// An empty channel counts as none and sends no item; SearchURI differs and sends it.
inline QueryItems channelItem(const std::optional<std::string>& channel) {
    if (!channel || channel->empty()) return {};
    return {{"channel", *channel}};
}
/// Identifiers joined with "," into one segment (each encoded, "," inside one included).
std::string joinSegments(const std::vector<std::string>& identifiers);
}  // namespace detail

class ShowURI final : public ResourceURI {
public:
    ShowURI(std::string showSlugOrId, std::optional<std::uint64_t> series, std::optional<std::string> videoHouseNumber,
            bool embedSeries, std::optional<std::string> channel)
        : showSlugOrId(std::move(showSlugOrId)),
          series(series),
          videoHouseNumber(std::move(videoHouseNumber)),
          channel(std::move(channel)),
          embedSeries(embedSeries) {}

    /// "v2/show/<slug>", then "/video/<house number>" when one is given (the series is then ignored), else
    /// "/series/<n>" when a series is given.
    std::string path() const override {
        std::string p = "v2/show/" + encodePathSegment(showSlugOrId);
        // With series 2 and house number "AB1", slug "a" gives "v2/show/a/video/AB1".
        if (videoHouseNumber) return p + "/video/" + encodePathSegment(*videoHouseNumber);
        // Tests presence, so series 0 still gives "/series/0".
        if (series) return p + "/series/" + std::to_string(*series);
        return p;
    }
    QueryItems queryItems() const override {
        QueryItems items = detail::channelItem(channel);
        // Sent with either flag value, after any channel. The names are keys that Show::decode
        // reads from "_embedded".
        items.push_back({"embed", embedSeries ? "highlightVideo,selectedSeries,seriesList" : "highlightVideo"});
        return items;
    }

    std::string showSlugOrId;
    std::optional<std::uint64_t> series;
    std::optional<std::string> videoHouseNumber;
    std::optional<std::string> channel;
    bool embedSeries;
};

class ShowsURI final : public ResourceURI {
public:
    explicit ShowsURI(std::vector<std::string> showSlugsOrIds) : showSlugsOrIds(std::move(showSlugsOrIds)) {}
    // "a" and "b" give "v2/shows/a,b".
    std::string path() const override { return "v2/shows/" + detail::joinSegments(showSlugsOrIds); }

    std::vector<std::string> showSlugsOrIds;
};

class ShowsIndexURI final : public ResourceURI {
public:
    ShowsIndexURI(ShowsFilterType type, std::optional<std::string> channel) : channel(std::move(channel)), type(type) {}
    // The suffix brings its own slash: ClosedCaptions gives "v2/shows/cc", and Default leaves
    // "v2/shows".
    std::string path() const override { return "v2/shows" + std::string(toRaw(type)); }
    QueryItems queryItems() const override { return detail::channelItem(channel); }

    std::optional<std::string> channel;
    ShowsFilterType type;
};

class RelatedShowsURI final : public ResourceURI {
public:
    RelatedShowsURI(std::string showSlug, std::optional<std::string> channel)
        : showSlug(std::move(showSlug)), channel(std::move(channel)) {}
    std::string path() const override { return "v2/related/show/" + encodePathSegment(showSlug); }
    QueryItems queryItems() const override { return detail::channelItem(channel); }

    std::string showSlug;
    std::optional<std::string> channel;
};

}  // namespace restkit
