/*
 * Builds a `Video` from JSON in one pass: entity check first, then the soft members, then the
 * required "_links", and last the values that depend on them. Soft members that are missing or of
 * the wrong kind leave their field at its default. The only failures raised here are a foreign
 * entity and an unusable "_links"; both mark the reader as failed and return an empty `Video` that
 * is not a result.
 */
#include "rest-kit/orvio/Video/Video.h"

#include "rest-kit/orvio/Support/CatalogueDate.h"
#include "rest-kit/orvio/Support/Entity.h"

namespace restkit {

std::optional<Video::DecodingError> Video::entityMismatchIn(const json::Value& value) {
    if (auto entity = mismatchedEntity(value, "video")) return DecodingError{std::move(*entity)};
    return std::nullopt;
}

Video Video::decode(json::Reader& r) {
    // Runs before any field is read, so a record of another kind is refused with its own message
    // rather than for a missing "_links".
    if (auto mismatch = entityMismatchIn(r.value())) {
        r.failCorrupted(mismatch->localizedDescription());
        return Video();
    }
    Fields f;
    // A type text that `OrvioSubtype` does not know leaves the subtype unset and does not fail the
    // record.
    if (auto type = r.soft<std::string>("type")) f.subtype = fromRaw<OrvioSubtype>(*type);
    // The text has no zone, so the resulting instant depends on the device's current zone at the
    // time of decoding.
    f.pubDate = r.softWith("pubDate", parseCatalogueDate);
    f.expireDate = r.softWith("expireDate", parseCatalogueDate);

    f.videoId = r.soft<std::string>("id");
    f.thumbnail = r.soft<std::string>("thumbnail");
    f.channel = r.soft<std::string>("channel");
    f.channelTitle = r.soft<std::string>("channelTitle");
    f.title = r.soft<std::string>("title");
    f.kickerTitle = r.soft<std::string>("kickerTitle");
    f.showTitle = r.soft<std::string>("showTitle");
    f.seriesTitle = r.soft<std::string>("seriesTitle");
    f.highlightTitle = r.soft<std::string>("highlightTitle");
    f.displayTitle = r.soft<std::string>("displayTitle");
    f.displaySubtitle = r.soft<std::string>("displaySubtitle");
    f.format = r.soft<std::string>("format");
    f.duration = r.soft<std::uint64_t>("duration");
    f.displayDuration = r.soft<std::string>("displayDuration");
    f.displayDurationAccessible = r.soft<std::string>("displayDurationAccessible");
    f.status = r.soft<Status>("status");
    f.classification = r.soft<std::string>("classification");
    f.classificationAdvice = r.soft<std::string>("classificationAdvice");
    f.videoDescription = r.soft<std::string>("description");
    f.captionsAvailable = r.soft<bool>("captions", false);
    f.captionsOnAkamai = r.soft<bool>("captionsOnAkamai", false);
    f.availability = r.soft<std::string>("availability");
    f.houseNumber = r.soft<std::string>("houseNumber");
    f.playable = r.soft<bool>("playable", false);
    f.playableMessage = r.soft<std::string>("playableMessage");
    // The empty default hides whether the list was missing, malformed or really empty. `images`
    // and `playlist` are read without one and keep none apart from an empty list.
    f.relatedLinks = r.soft<std::vector<Link>>("relatedLinks", {});
    f.participants = r.soft<std::vector<Participants>>("participants", {});
    f.analytics = r.soft<VideoAnalytics>("analytics");
    // This key is spelled "Cuepoint" and the next one "CuePoint"; the lookup depends on each exact
    // spelling.
    f.nextVideoCuePoint = r.soft<std::uint64_t>("nextVideoCuepoint");
    f.doneCuePoint = r.soft<std::uint64_t>("doneCuePoint");
    f.shareUrl = r.soft<std::string>("shareUrl");
    f.unavailableMessage = r.soft<std::string>("unavailableMessage");
    f.tags = r.soft<std::vector<std::string>>("tags", {});
    f.images = r.soft<std::vector<ImageInfo>>("images");

    {
        json::Reader t = r.softObj("thumbnails");
        f.portraitThumbnail = t.soft<std::string>("portrait");
        f.portraitTitledThumbnail = t.soft<std::string>("portraitTitled");
        f.character1Thumbnail = t.soft<std::string>("character1");
        f.character2Thumbnail = t.soft<std::string>("character2");
        f.episodePortraitThumbnail = t.soft<std::string>("episodePortrait");
        // The two square keys repeat the word "Thumbnail", unlike the other keys of this object.
        f.squareOneThumbnail = t.soft<std::string>("squareOneThumbnail");
        f.squareTwoThumbnail = t.soft<std::string>("squareTwoThumbnail");
    }

    // Declared outside the block because it is found among the links but used after them.
    std::optional<std::string> playTitle;
    {
        json::Reader links = r.obj("_links");  // the one required member
        // Leaves at once when "_links" is missing or not an object; the fields gathered so far are
        // discarded.
        if (!r.ok()) return Video();
        f.selfHref = links.soft<std::string>({"self", "href"});
        f.deeplinkHref = links.soft<std::string>({"deeplink", "href"});
        json::Reader show = links.softObj("show");
        f.showId = show.soft<std::uint64_t>("id");
        f.showHref = show.soft<std::string>("href");
        json::Reader series = links.softObj("series");
        f.seriesId = series.soft<std::string>("id");
        f.seriesHref = series.soft<std::string>("href");
        json::Reader next = links.softObj("nextEpisode");
        f.nextEpisodeHref = next.soft<std::string>("href");
        f.nextEpisodeTitle = next.soft<std::string>("title");
        f.nextEpisodeSeriesTitle = next.soft<std::string>("seriesTitle");
        f.trailerInfo = links.soft<Trailer>("trailer");
        f.categoryLinks = links.soft<std::vector<Link>>("categories", {});
        f.variationLinks = links.soft<std::vector<Link>>("variations", {});
        // Only the play title is taken from the highlight link. Its id and href are ignored in
        // favour of the video's own.
        if (auto highlight = links.soft<DirectPlayableVideo>("highlightVideo")) playTitle = highlight->playTitle;
    }
    // A video plays itself: its own id and link, with the play title of its highlight link.
    f.playableVideo = DirectPlayableVideo{f.videoId, f.selfHref, playTitle};

    f.playlist = r.soft<std::vector<PlaylistItem>>({"_embedded", "playlist"});
    f.audioDescriptionAvailable = r.soft<bool>("audioDescriptionsEnabled", false);
    return Video(std::move(f));
}

}  // namespace restkit
