/*
 * Decodes one playlist entry field by field, in a fixed order, into a plain value.
 */
#include "shared/Config/PlaylistConfig.h"

namespace orvio {

PlaylistConfig PlaylistConfig::decode(json::Reader& r) {
    PlaylistConfig c;
    c.channelID = r.req<std::string>("channelID");
    c.playlistID = r.req<std::string>("playlistID");
    c.position = r.req<std::int64_t>("position");
    return c;
}

}  // namespace orvio
