#pragma once
// The parameters of a playback route and the payload of the player screen type. Built memberwise; nothing is
// checked.
#include <optional>
#include <string>

#include "analytics/Core/Content/LinkReferrer.h"

namespace orvio {

struct JEXPlayerInfo {
    std::string houseNumber;
    /// The play link's query, without "?" (lower-case keys once the link has been resolved).
    std::optional<std::string> queryParams;
    std::optional<std::string> playlistCollectionID;
    std::optional<analytics::LinkReferrer> linkReferrer;
    std::optional<std::string> playlistChannelID;
};

}  // namespace orvio
