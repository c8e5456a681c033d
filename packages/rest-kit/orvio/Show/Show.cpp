/*
 * Turns a catalogue JSON object into a Show, checking "_entity" first and then reading member
 * after member into Show::Fields. Past that check no read is a required one: a missing or wrongly
 * typed member stays empty or takes the default given, and nested objects are opened softly so
 * that their members do the same. Embedded series and videos are decoded by their own types, whose
 * refusal empties a member here without failing the show.
 */
#include "rest-kit/orvio/Show/Show.h"

#include "rest-kit/orvio/Support/CatalogueDate.h"
#include "rest-kit/orvio/Support/Entity.h"

namespace restkit {

// Wraps the text that mismatchedEntity reports; an empty result lets decoding go on.
std::optional<Show::DecodingError> Show::entityMismatchIn(const json::Value& value) {
    if (auto entity = mismatchedEntity(value, "show")) return DecodingError{std::move(*entity)};
    return std::nullopt;
}

Show Show::decode(json::Reader& r) {
    // Must come before the member reads: as those are soft, a record of another entity would
    // otherwise pass as a nearly empty show. For "_entity":"episode" the error text ends in: but
    // found "episode".
    if (auto mismatch = entityMismatchIn(r.value())) {
        r.failCorrupted(mismatch->localizedDescription());
        return Show();
    }
    Fields f;
    f.showId = r.soft<std::uint64_t>("id");
    f.slug = r.soft<std::string>("slug");
    // Read as text first and mapped afterwards, so an absent or non-text type leaves subtype
    // unset.
    if (auto type = r.soft<std::string>("type")) f.subtype = fromRaw<OrvioSubtype>(*type);
    f.title = r.soft<std::string>("title");
    f.kickerTitle = r.soft<std::string>("kickerTitle");
    f.displayTitle = r.soft<std::string>("displayTitle");
    f.description = r.soft<std::string>("description");
    f.status = r.soft<Status>("status");
    f.captionsAvailable = r.soft<bool>("captions", false);
    f.banner = r.soft<Banner>("banner");
    // themeFrom is called even when there is no theme text, which is why decoding sets this field
    // every time.
    f.theme = themeFrom(r.soft<std::string>("theme"));
    f.phrases = r.soft<ContextualPhrases>("phrases");
    f.thumbnail = r.soft<std::string>("thumbnail");
    {
        // Without a "thumbnails" object this reader yields nothing, and its six members stay
        // empty.
        json::Reader t = r.softObj("thumbnails");
        f.portraitThumbnail = t.soft<std::string>("portrait");
        f.portraitTitledThumbnail = t.soft<std::string>("portraitTitled");
        f.character1Thumbnail = t.soft<std::string>("character1");
        f.character2Thumbnail = t.soft<std::string>("character2");
        f.squareOneThumbnail = t.soft<std::string>("squareOneThumbnail");
        f.squareTwoThumbnail = t.soft<std::string>("squareTwoThumbnail");
    }
    f.episodeCount = r.soft<std::uint64_t>("episodeCount");
    f.broadcastInfo = r.soft<std::string>("broadcastInfo");
    {
        json::Reader social = r.softObj("socialLinks");
        f.socialLinksTitle = social.soft<std::string>("title");
        f.socialLinks = social.soft<std::vector<Link>>("items", {});
    }
    f.relatedLinks = r.soft<std::vector<Link>>("relatedLinks", {});
    f.participants = r.soft<std::vector<Participants>>("participants", {});
    f.shareUrl = r.soft<std::string>("shareUrl");
    // An unset date here later keeps ShowSummary::make from building a summary.
    f.updated = r.softWith("updated", parseCatalogueDate);
    f.classification = r.soft<std::string>("classification");
    f.tags = r.soft<std::vector<std::string>>("tags", {});
    f.buyAppleItmsUrl = r.soft<std::string>({"buy", "appleITMS"});
    f.unavailableMessage = r.soft<std::string>("unavailableMessage");
    f.duration = r.soft<std::uint64_t>("duration");
    f.displayDuration = r.soft<std::string>("displayDuration");
    f.displayDurationAccessible = r.soft<std::string>("displayDurationAccessible");
    f.channel = r.soft<std::string>("channel");
    f.channelTitle = r.soft<std::string>("channelTitle");
    {
        json::Reader links = r.softObj("_links");
        f.selfHref = links.soft<std::string>({"self", "href"});
        f.deeplinkHref = links.soft<std::string>({"deeplink", "href"});
        f.categoryLinks = links.soft<std::vector<Link>>("categories", {});
        f.trailerInfo = links.soft<Trailer>("trailer");
        f.alertId = links.soft<std::string>({"alert", "id"});
        f.playableVideo = links.soft<DirectPlayableVideo>("highlightVideo");
    }
    {
        json::Reader embedded = r.softObj("_embedded");
        f.highlightVideo = embedded.soft<Video>("highlightVideo");
        f.selectedSeries = embedded.soft<Series>("selectedSeries");
        // A series without a string id or "_links" is refused, and one such entry empties the
        // whole list.
        f.seriesList = embedded.soft<std::vector<Series>>("seriesList", {});
        f.videoExtras = embedded.soft<std::vector<Video>>("videoExtras", {});
    }
    {
        // Reaches through "data" to "blockout" in one step; if either is absent, both texts stay
        // empty.
        json::Reader blockout = r.softObj({"data", "blockout"});
        f.blockedTitle = blockout.soft<std::string>("title");
        f.blockedMessage = blockout.soft<std::string>("message");
    }
    f.images = r.soft<std::vector<ImageInfo>>("images");
    f.audioDescriptionAvailable = r.soft<bool>("audioDescriptionsEnabled", false);
    if (auto info = r.soft<std::string>("audioDescriptionsInfo"))
        f.audioDescriptionsInfo = fromRaw<AudioDescriptionInfo>(*info);
    return Show(std::move(f));
}

}  // namespace restkit
