/*
 * Converts both channel enumerations to and from raw ids, each through its own table, and gives
 * the recommendations module of the two channels that have one.
 */
#include "shared/Config/ChannelIDs.h"

namespace orvio {

std::string_view toRaw(ChannelIDs channel) {
    return core::toRaw(channel);
}

std::optional<ChannelIDs> channelIDsFromRaw(std::string_view raw) {
    return core::fromRaw<ChannelIDs>(raw);
}

std::optional<std::string> recommendationsModuleId(ChannelIDs channel) {
    switch (channel) {
        case ChannelIDs::JexBexil:
            return "5f2c8e1a9b7d4c3e6a13";
        case ChannelIDs::JexWumbly:
            return "5f2c8e1a9b7d4c3e6a12";
        case ChannelIDs::JexTalvery:
        case ChannelIDs::Unknown:
            return std::nullopt;
    }
    return std::nullopt;
}

std::string_view toRaw(SupportedPlaylistChannelIDs channel) {
    return core::toRaw(channel);
}

// Accepts only "jex4wumbly"; "jex3" is a known channel id but gives none here.
std::optional<SupportedPlaylistChannelIDs> supportedPlaylistChannelIDsFromRaw(std::string_view raw) {
    return core::fromRaw<SupportedPlaylistChannelIDs>(raw);
}

}  // namespace orvio
