/*
 * Copies the "oztam" and "dataLayer" objects of a video's analytics into one flat value. Each
 * object is opened through its own soft reader and each member is read softly, so a missing or
 * wrongly typed value stays unset and leaves the other members and the other object untouched.
 * With "oztam" sent as the text "x", the OzTAM fields stay unset while the data layer still
 * decodes.
 */
#include "rest-kit/orvio/Video/VideoAnalytics.h"

namespace restkit {

VideoAnalytics VideoAnalytics::decode(json::Reader& r) {
    VideoAnalytics a;
    json::Reader o = r.softObj("oztam");
    a.oztamPublisherId = o.soft<std::string>("publisherId");
    a.oztamMediaId = o.soft<std::string>("mediaId");
    a.oztamClassification = o.soft<std::string>("classification");
    a.oztamSeriesName = o.soft<std::string>("seriesName");
    a.oztamSeriesId = o.soft<std::string>("seriesId");
    a.oztamEpisodeName = o.soft<std::string>("episodeName");
    a.oztamEpisodeId = o.soft<std::string>("episodeId");
    a.oztamChannel = o.soft<std::string>("channel");
    a.oztamUrl = o.soft<std::string>("url");
    // The one member read as a number: 2640 is kept, while -5 does not fit the unsigned type and
    // leaves it unset.
    a.oztamMediaDuration = o.soft<std::uint64_t>("mediaDuration");
    a.oztamMediaType = o.soft<std::string>("mediaType");

    json::Reader d = r.softObj("dataLayer");
    a.dataLayerId = d.soft<std::string>("d_id");
    a.dataLayerContentType = d.soft<std::string>("d_contentType");
    a.dataLayerContentSource = d.soft<std::string>("d_contentSource");
    a.dataLayerUri = d.soft<std::string>("d_uri");
    a.dataLayerProgramName = d.soft<std::string>("d_program_name");
    a.dataLayerProgramId = d.soft<std::string>("d_program_id");
    a.dataLayerdSeriesName = d.soft<std::string>("d_series_name");
    a.dataLayerSeriesId = d.soft<std::string>("d_series_id");
    a.dataLayerEpisodeName = d.soft<std::string>("d_episode_name");
    a.dataLayerEpisodeId = d.soft<std::string>("d_episode_id");
    a.dataLayerLanguage = d.soft<std::string>("d_language");
    a.dataLayerCanonicalUrl = d.soft<std::string>("d_canonicalUrl");
    a.dataLayerCategories = d.soft<std::string>("d_categories");
    a.dataLayerClassification = d.soft<std::string>("d_classification");
    // Read as text, unlike the OzTAM duration, so "60" is kept as sent.
    a.dataLayerMediaDuration = d.soft<std::string>("d_mediaDuration");
    // Also read as text: a JSON true leaves it unset.
    a.dataLayerCaptionAvailable = d.soft<std::string>("d_captionsAvailable");
    a.dataLayerStreamType = d.soft<std::string>("d_streamType");
    a.dataLayerVideoType = d.soft<std::string>("d_videoType");
    a.dataLayerTitleTitle = d.soft<std::string>("d_title_title");
    return a;
}

}  // namespace restkit
