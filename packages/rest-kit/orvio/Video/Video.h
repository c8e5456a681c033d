#pragma once
// The catalogue's record of one playable item (episode, feature, live stream, trailer, promo), and a card.
//
// Decoding is forgiving: every member is soft except that an "_entity" naming another kind refuses the record
// (entity mismatch), and "_links" must be an object. Fields are read through fields(); the card answers are the
// CollectionItem overrides.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "json/Decoder.h"
#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rest-kit/orvio/Video/Participants.h"
#include "rest-kit/orvio/Video/VideoAnalytics.h"

namespace restkit {

class Video final : public CollectionItem {
public:
    struct Fields {
        Text videoId;
        Text thumbnail;
        Text portraitThumbnail;
        Text portraitTitledThumbnail;
        Text character1Thumbnail;
        Text character2Thumbnail;
        Text episodePortraitThumbnail;
        Text squareOneThumbnail;
        Text squareTwoThumbnail;
        std::optional<foundation::Date> pubDate;
        std::optional<foundation::Date> expireDate;
        Text channel;
        Text channelTitle;
        std::optional<OrvioSubtype> subtype;
        Text title;
        Text kickerTitle;
        Text showTitle;
        Text seriesTitle;
        Text highlightTitle;
        Text displayTitle;
        Text displaySubtitle;
        Text format;
        std::optional<std::uint64_t> duration;
        Text displayDuration;
        Text displayDurationAccessible;
        std::optional<Status> status;
        Text classification;
        Text classificationAdvice;
        Text videoDescription;
        bool captionsAvailable = false;
        bool captionsOnAkamai = false;
        Text availability;
        Text houseNumber;
        bool playable = false;
        Text playableMessage;
        std::vector<Link> relatedLinks;
        std::vector<Participants> participants;
        std::optional<VideoAnalytics> analytics;
        std::optional<std::uint64_t> nextVideoCuePoint;
        std::optional<std::uint64_t> doneCuePoint;
        Text shareUrl;
        Text unavailableMessage;
        Text selfHref;
        Text deeplinkHref;
        std::optional<Trailer> trailerInfo;
        std::optional<std::uint64_t> showId;
        Text showHref;
        Text seriesId;
        Text seriesHref;
        Text nextEpisodeHref;
        Text nextEpisodeTitle;
        Text nextEpisodeSeriesTitle;
        std::vector<Link> categoryLinks;
        std::vector<Link> variationLinks;
        std::vector<std::string> tags;
        std::optional<DirectPlayableVideo> playableVideo;
        std::optional<std::vector<ImageInfo>> images;
        bool audioDescriptionAvailable = false;
        std::optional<std::vector<PlaylistItem>> playlist;
    };

    /// The record's own refusal: an "_entity" that, lower-cased, is not "video".
    struct DecodingError {
        std::string entityMismatch;  ///< the entity text as received
        std::string localizedDescription() const {
            return "Video expects a \"video\" entity type, but found \"" + entityMismatch + "\"";
        }
    };

    Video() = default;
    /// Stores every field unchanged (`playableVideo` included, none or not).
    explicit Video(Fields fields) : f_(std::move(fields)) {}

    const Fields& fields() const { return f_; }

    /// The entity mismatch in `value`, if it holds one (the check decoding makes first).
    static std::optional<DecodingError> entityMismatchIn(const json::Value& value);
    /// A refused entity fails the reader with dataCorrupted whose description is DecodingError's text.
    static Video decode(json::Reader& r);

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
    std::optional<OrvioSubtype> subtype() const override { return f_.subtype; }
    std::optional<Status> status() const override { return f_.status; }
    bool captionsAvailable() const override { return f_.captionsAvailable; }
    Text classification() const override { return f_.classification; }
    Text kickerTitle() const override { return f_.kickerTitle; }
    Text displaySubtitle() const override { return f_.displaySubtitle; }
    Text seriesTitle() const override { return f_.seriesTitle; }
    Text houseNumber() const override { return f_.houseNumber; }
    std::optional<std::uint64_t> duration() const override { return f_.duration; }
    Text displayDuration() const override { return f_.displayDuration; }
    Text displayDurationAccessible() const override { return f_.displayDurationAccessible; }
    Text availability() const override { return f_.availability; }
    Text portraitThumbnail() const override { return f_.portraitThumbnail; }
    Text portraitTitledThumbnail() const override { return f_.portraitTitledThumbnail; }
    Text episodePortraitThumbnail() const override { return f_.episodePortraitThumbnail; }
    Text character1Thumbnail() const override { return f_.character1Thumbnail; }
    Text character2Thumbnail() const override { return f_.character2Thumbnail; }
    Text squareOneThumbnail() const override { return f_.squareOneThumbnail; }
    Text squareTwoThumbnail() const override { return f_.squareTwoThumbnail; }
    // updated, description, episodeCount, slug and broadcastInfo keep the card defaults (absent).
    std::vector<Link> categoryLinks() const override { return f_.categoryLinks; }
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
