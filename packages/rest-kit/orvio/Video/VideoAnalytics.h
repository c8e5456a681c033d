#pragma once
// The measurement values a video carries under "analytics": the OzTAM values and the data-layer values, as
// sent. Everything is soft; only a value that is not an object fails the block.
#include <cstdint>
#include <optional>
#include <string>

#include "json/Decoder.h"

namespace restkit {

struct VideoAnalytics {
    using Text = std::optional<std::string>;
    Text oztamPublisherId;
    Text oztamMediaId;
    Text oztamClassification;
    Text oztamSeriesName;
    Text oztamSeriesId;
    Text oztamEpisodeName;
    Text oztamEpisodeId;
    Text oztamChannel;
    Text oztamUrl;
    std::optional<std::uint64_t> oztamMediaDuration;
    Text oztamMediaType;
    Text dataLayerId;
    Text dataLayerContentType;
    Text dataLayerContentSource;
    Text dataLayerUri;
    Text dataLayerProgramName;
    Text dataLayerProgramId;
    Text dataLayerdSeriesName;
    Text dataLayerSeriesId;
    Text dataLayerEpisodeName;
    Text dataLayerEpisodeId;
    Text dataLayerLanguage;
    Text dataLayerCanonicalUrl;
    Text dataLayerCategories;
    Text dataLayerClassification;
    Text dataLayerMediaDuration;
    Text dataLayerCaptionAvailable;
    Text dataLayerStreamType;
    Text dataLayerVideoType;
    Text dataLayerTitleTitle;

    static VideoAnalytics decode(json::Reader& r);
};

}  // namespace restkit
