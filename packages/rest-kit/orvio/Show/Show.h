/*
 * Holds a decoded show in one Fields value and serves it whole through fields() or piece by piece
 * as a CollectionItem. decode() asks entityMismatchIn() first, fills a Fields and moves it into
 * the Show, whose accessors then only read it. A few answers are derived: showTitle() repeats the
 * title, showHref() repeats the show's own link, and derivedShowSlug() falls back to that link
 * when there is no slug.
 */
#pragma once
// The catalogue's record of one programme, and a card. Decoding refuses only a value that is not an object
// and an "_entity" string that, lower-cased, is not "show"; every other member is soft.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "json/Decoder.h"
#include "rest-kit/orvio/AudioDescription/AudioDescriptionInfo.h"
#include "rest-kit/orvio/Categories/Banner.h"
#include "rest-kit/orvio/ContextualPhrases/ContextualPhrases.h"
#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Theme/Theme.h"
#include "rest-kit/orvio/Video/Participants.h"
#include "rest-kit/orvio/Video/Video.h"

namespace restkit {

// A show contains Series by value, so Series.h has to come first and cannot include this header in
// turn; a series refers to its show by id and link instead.
class Show final : public CollectionItem {
public:
    // The optionals can tell absent from empty; the plain vectors and bools cannot, and an absent
    // value looks like an empty list or false.
    struct Fields {
        std::optional<std::uint64_t> showId;
        Text slug;
        std::optional<OrvioSubtype> subtype;
        Text title;
        Text kickerTitle;
        Text displayTitle;
        Text description;
        std::optional<Status> status;
        // False both for a show without captions and for JSON that does not say.
        bool captionsAvailable = false;
        std::optional<Banner> banner;
        // Optional because a Show built by default, or from hand-made Fields, may have none.
        std::optional<Theme> theme;  ///< always set by decoding
        std::optional<ContextualPhrases> phrases;
        Text thumbnail;
        Text portraitThumbnail;
        Text portraitTitledThumbnail;
        Text character1Thumbnail;
        Text character2Thumbnail;
        Text squareOneThumbnail;
        Text squareTwoThumbnail;
        std::optional<std::uint64_t> episodeCount;
        Text broadcastInfo;
        Text socialLinksTitle;
        std::vector<Link> socialLinks;
        std::vector<Link> relatedLinks;
        std::vector<Participants> participants;
        Text shareUrl;
        std::optional<foundation::Date> updated;
        Text classification;
        std::vector<std::string> tags;
        Text buyAppleItmsUrl;
        Text unavailableMessage;
        std::optional<std::uint64_t> duration;
        Text displayDuration;
        Text displayDurationAccessible;
        // Unset means that no usable "images" list was received, which differs from a list with no
        // entries.
        std::optional<std::vector<ImageInfo>> images;
        bool audioDescriptionAvailable = false;
        // Read separately from the flag above, so it may be set while the flag is false.
        std::optional<AudioDescriptionInfo> audioDescriptionsInfo;
        // One of the four members ShowSummary::make insists on, with showId, updated and
        // thumbnail.
        Text selfHref;
        Text deeplinkHref;
        std::vector<Link> categoryLinks;
        std::optional<Trailer> trailerInfo;
        // Taken from the "alert" object in "_links", the same place where ShowsIndex finds its
        // alert id.
        Text alertId;
        // The embedded video record; playableVideo is read from "_links" and neither stands in for
        // the other.
        std::optional<Video> highlightVideo;
        // Has its own key in "_embedded" and is not picked out of seriesList, so it need not
        // appear there.
        std::optional<Series> selectedSeries;
        std::vector<Series> seriesList;
        std::vector<Video> videoExtras;
        // Title and message are read separately, so one may be set without the other.
        Text blockedTitle;
        Text blockedMessage;
        Text channel;
        Text channelTitle;
        std::optional<DirectPlayableVideo> playableVideo;
    };

    /// The record's own refusal: an "_entity" that, lower-cased, is not "show".
    struct DecodingError {
        std::string entityMismatch;  ///< the entity text as received
        // Quotes the spelling received: "Episode" is reported as "Episode", although the
        // comparison ignores case.
        std::string localizedDescription() const {
            return "Show expects a \"show\" entity type, but found \"" + entityMismatch + "\"";
        }
    };

    // decode() returns this after a refusal, so look at the reader before using an empty show.
    Show() = default;
    // Builds a show without JSON; neither the entity check nor any rule on the members applies
    // here.
    explicit Show(Fields fields) : f_(std::move(fields)) {}

    // The reference ends with this Show, so do not keep one taken from a temporary. It is the way
    // to members without an override, such as banner, theme and seriesList.
    const Fields& fields() const { return f_; }

    // Needs no reader, so a value can be tested before it is decoded.
    static std::optional<DecodingError> entityMismatchIn(const json::Value& value);
    /// A refused entity fails the reader with dataCorrupted whose description is DecodingError's text.
    static Show decode(json::Reader& r);

    // These overrides return copies; reading lists through fields() avoids copying them.
    Text selfHref() const override { return f_.selfHref; }
    Text deeplinkHref() const override { return f_.deeplinkHref; }
    std::optional<Trailer> trailerInfo() const override { return f_.trailerInfo; }
    Text title() const override { return f_.title; }
    Text displayTitle() const override { return f_.displayTitle; }
    Text thumbnail() const override { return f_.thumbnail; }
    /// The show's own title (never its display title).
    Text showTitle() const override { return f_.title; }
    std::optional<std::uint64_t> showId() const override { return f_.showId; }
    std::optional<DirectPlayableVideo> playableVideo() const override { return f_.playableVideo; }
    std::optional<std::vector<ImageInfo>> images() const override { return f_.images; }
    std::optional<OrvioSubtype> subtype() const override { return f_.subtype; }
    std::optional<Status> status() const override { return f_.status; }
    bool captionsAvailable() const override { return f_.captionsAvailable; }
    Text classification() const override { return f_.classification; }
    Text kickerTitle() const override { return f_.kickerTitle; }
    std::optional<std::uint64_t> duration() const override { return f_.duration; }
    Text displayDuration() const override { return f_.displayDuration; }
    Text displayDurationAccessible() const override { return f_.displayDurationAccessible; }
    Text portraitThumbnail() const override { return f_.portraitThumbnail; }
    Text portraitTitledThumbnail() const override { return f_.portraitTitledThumbnail; }
    Text character1Thumbnail() const override { return f_.character1Thumbnail; }
    Text character2Thumbnail() const override { return f_.character2Thumbnail; }
    Text squareOneThumbnail() const override { return f_.squareOneThumbnail; }
    Text squareTwoThumbnail() const override { return f_.squareTwoThumbnail; }
    std::optional<foundation::Date> updated() const override { return f_.updated; }
    Text description() const override { return f_.description; }
    std::optional<std::uint64_t> episodeCount() const override { return f_.episodeCount; }
    Text slug() const override { return f_.slug; }
    Text broadcastInfo() const override { return f_.broadcastInfo; }
    std::vector<Link> categoryLinks() const override { return f_.categoryLinks; }
    std::vector<std::string> tags() const override { return f_.tags; }
    /// The show's own link; no fallback to the deep link.
    Text showHref() const override { return f_.selfHref; }
    Text channel() const override { return f_.channel; }
    Text channelTitle() const override { return f_.channelTitle; }
    /// Its slug when present (even empty), else the slug in its own link.
    Text derivedShowSlug() const override { return f_.slug ? f_.slug : showSlug(f_.selfHref); }

private:
    // Set on construction; no accessor hands out a reference that could change it.
    Fields f_;
};

}  // namespace restkit
