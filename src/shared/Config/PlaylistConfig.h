#pragma once
// One playlist rail of a channel: the catalogue category holding the channel's playlists and where its rail goes
// on the channel page.
#include <cstdint>
#include <string>

#include "json/Decoder.h"

namespace orvio {

struct PlaylistConfig {
    std::string channelID;
    std::string playlistID;
    std::int64_t position = 0;

    /// "channelID", "playlistID" (texts) and "position" (integer), all required.
    static PlaylistConfig decode(json::Reader& r);
    friend bool operator==(const PlaylistConfig&, const PlaylistConfig&) = default;
};

}  // namespace orvio
