/*
 * Turns the JSON of one series into Series::Fields and moves them into the object. The id and then
 * "_links" are required, and each is checked before the reads that follow. The other reads are
 * soft and leave a member empty when its JSON is absent or unusable. On failure the reader carries
 * the error and the returned Series is an empty placeholder.
 */
#include "rest-kit/orvio/Series/Series.h"

namespace restkit {

Series Series::decode(json::Reader& r) {
    Fields f;
    f.seriesId = r.req<std::string>("id");
    // Stopping here makes the id the reported error even when "_links" is missing too.
    if (!r.ok()) return Series();
    f.title = r.soft<std::string>("title");
    f.kickerTitle = r.soft<std::string>("kickerTitle");
    f.showTitle = r.soft<std::string>("showTitle");
    f.displayTitle = r.soft<std::string>("displayTitle");
    f.displaySubtitle = r.soft<std::string>("displaySubtitle");
    f.description = r.soft<std::string>("description");
    f.thumbnail = r.soft<std::string>("thumbnail");
    f.episodeCount = r.soft<std::uint64_t>("episodeCount");
    f.participants = r.soft<std::vector<Participants>>("participants", {});
    f.classification = r.soft<std::string>("classification");
    f.tags = r.soft<std::vector<std::string>>("tags", {});
    f.channel = r.soft<std::string>("channel");
    f.channelTitle = r.soft<std::string>("channelTitle");
    f.extrasTitle = r.soft<std::string>("extrasTitle");
    f.images = r.soft<std::vector<ImageInfo>>("images");

    json::Reader links = r.obj("_links");
    if (!r.ok()) return Series();
    f.selfHref = links.soft<std::string>({"self", "href"});
    f.deeplinkHref = links.soft<std::string>({"deeplink", "href"});
    json::Reader show = links.softObj("show");
    f.showHref = show.soft<std::string>("href");
    f.showId = show.soft<std::uint64_t>("id");
    f.playableVideo = links.soft<DirectPlayableVideo>("highlightVideo");
    f.trailerInfo = links.soft<Trailer>("trailer");

    json::Reader embedded = r.softObj("_embedded");
    // One refused video empties its whole list: three episodes with one refused give none, not
    // two.
    f.episodes = embedded.soft<std::vector<Video>>("videoEpisodes", {});
    f.extras = embedded.soft<std::vector<Video>>("videoExtras", {});
    f.highlightVideo = embedded.soft<Video>("highlightVideo");
    return Series(std::move(f));
}

}  // namespace restkit
