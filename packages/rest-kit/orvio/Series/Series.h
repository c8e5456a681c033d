/*
 * Holds a decoded series in one Fields value and offers it in two ways: whole through fields(), or
 * through the CollectionItem overrides when it is handled as a card. decode() fills a Fields and
 * moves it in, and the accessors then only read it. Members without an override, such as
 * participants, episodes and extras, are reached through fields().
 */
#pragma once
// One series of a show, and a card. A series needs a string "id" and a "_links" object; every other member is
// soft. It reads no "_entity".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "rest-kit/orvio/Video/Participants.h"
#include "rest-kit/orvio/Video/Video.h"

namespace restkit {

class Series final : public CollectionItem {
public:
    // Plain data that decode() fills step by step before the Series is built.
    struct Fields {
        std::string seriesId;
        Text title;
        Text kickerTitle;
        Text showTitle;
        Text displayTitle;
        Text displaySubtitle;
        Text description;
        Text thumbnail;
        std::optional<std::uint64_t> episodeCount;
        std::vector<Participants> participants;
        Text selfHref;
        Text deeplinkHref;
        std::optional<Trailer> trailerInfo;
        Text showHref;
        Text channel;
        Text channelTitle;
        // Comes from "_embedded", while playableVideo comes from "highlightVideo" in "_links";
        // either can be set without the other.
        std::optional<Video> highlightVideo;
        // Empty both when the JSON has no list and when one entry is refused.
        std::vector<Video> episodes;
        std::vector<Video> extras;
        Text extrasTitle;
        Text classification;
        std::vector<std::string> tags;
        std::optional<std::uint64_t> showId;
        std::optional<DirectPlayableVideo> playableVideo;
        // Optional, unlike the vectors above, so an absent list stays distinct from an empty one.
        std::optional<std::vector<ImageInfo>> images;
    };

    // decode() returns this on failure; the reader's state, not this value, tells that it failed.
    Series() = default;
    explicit Series(Fields fields) : f_(std::move(fields)) {}

    const Fields& fields() const { return f_; }

    static Series decode(json::Reader& r);

    // The overrides return copies, so a result may outlive the card.
    Text selfHref() const override { return f_.selfHref; }
    Text deeplinkHref() const override { return f_.deeplinkHref; }
    std::optional<Trailer> trailerInfo() const override { return f_.trailerInfo; }
    Text title() const override { return f_.title; }
    Text displayTitle() const override { return f_.displayTitle; }
    Text thumbnail() const override { return f_.thumbnail; }
    Text showTitle() const override { return f_.showTitle; }
    std::optional<std::uint64_t> showId() const override { return f_.showId; }
    std::optional<DirectPlayableVideo> playableVideo() const override { return f_.playableVideo; }
    std::optional<std::vector<ImageInfo>> images() const override { return f_.images; }
    Text classification() const override { return f_.classification; }
    Text kickerTitle() const override { return f_.kickerTitle; }
    Text displaySubtitle() const override { return f_.displaySubtitle; }
    Text description() const override { return f_.description; }
    std::optional<std::uint64_t> episodeCount() const override { return f_.episodeCount; }
    std::vector<std::string> tags() const override { return f_.tags; }
    Text showHref() const override { return f_.showHref; }
    Text channel() const override { return f_.channel; }
    Text channelTitle() const override { return f_.channelTitle; }
    /// The slug in the deep link's third piece.
    Text derivedShowSlug() const override { return showSlug(f_.deeplinkHref); }

private:
    Fields f_;
};

}  // namespace restkit
