#pragma once
// Reads the values the audience-measurement reporter needs from a media event's context dictionary. A missing
// key, or a value of another type, counts as absent.
#include <optional>
#include <string>

#include "analytics/Core/Content/MediaType.h"
#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"

namespace orvio::oztam {

class OZTamContextMapper {
public:
    using Dict = analytics::ContextDict;

    std::optional<std::string> mediaId(const Dict& context) const;
    /// "vod", "live", or "" when absent.
    std::string streamType(const Dict& context) const;
    std::optional<analytics::StreamType> mediaStreamType(const Dict& context) const;
    std::optional<float> totalDuration(const Dict& context) const;
    /// "" when absent.
    std::string url(const Dict& context) const;
    std::optional<std::string> episodeName(const Dict& context) const;
    std::optional<std::string> channel(const Dict& context) const;
    std::optional<std::string> showName(const Dict& context) const;
    std::optional<std::string> showHouseNumber(const Dict& context) const;
    std::optional<std::string> classification(const Dict& context) const;
    std::optional<analytics::ConnectionType> connectionType(const Dict& context) const;
    std::optional<analytics::Event::MediaPlaybackTypeItem> playItem(const Dict& context) const;
    std::optional<analytics::Event::MediaSeekActionAttribute> seekActionType(const Dict& context) const;
    /// "MediaElapsedSeconds" (a number), else "MediaTime" (a decimal text).
    std::optional<double> elapsed(const Dict& context) const;
    /// Elapsed over total time above 0.98; absent when either is absent.
    std::optional<bool> endOfMedia(const Dict& context) const;
};

}  // namespace orvio::oztam
