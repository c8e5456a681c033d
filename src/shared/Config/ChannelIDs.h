#pragma once
// The maker's channels, by their catalogue API ids, and the channels whose playlist rails are supported.
#include <optional>
#include <string>
#include <string_view>

#include "core/RawTable.h"

namespace orvio {

/// `Unknown` is last and stands for any channel id the app does not know.
enum class ChannelIDs { JexTalvery, JexBexil, JexWumbly, Unknown };

/// Raw value (API id); `Unknown` has the raw value "unknown".
std::string_view toRaw(ChannelIDs channel);
/// The case whose raw value equals the text exactly; none for any other text.
std::optional<ChannelIDs> channelIDsFromRaw(std::string_view raw);
/// The channel's recommendations module (20 characters); none for channels without one (`Unknown` included).
std::optional<std::string> recommendationsModuleId(ChannelIDs channel);

/// Channels whose playlists are supported.
enum class SupportedPlaylistChannelIDs { Jex4wumbly };

std::string_view toRaw(SupportedPlaylistChannelIDs channel);
std::optional<SupportedPlaylistChannelIDs> supportedPlaylistChannelIDsFromRaw(std::string_view raw);

}  // namespace orvio

template <>
struct core::RawValues<orvio::ChannelIDs> {
    static constexpr RawTable<orvio::ChannelIDs, 4> table{{
        {orvio::ChannelIDs::JexTalvery, "talvery", "jexTalvery"},
        {orvio::ChannelIDs::JexBexil, "jex3", "jexBexil"},
        {orvio::ChannelIDs::JexWumbly, "jex4wumbly", "jexWumbly"},
        {orvio::ChannelIDs::Unknown, "unknown", "unknown"},
    }};
};

template <>
struct core::RawValues<orvio::SupportedPlaylistChannelIDs> {
    static constexpr RawTable<orvio::SupportedPlaylistChannelIDs, 1> table{{
        {orvio::SupportedPlaylistChannelIDs::Jex4wumbly, "jex4wumbly", "jex4wumbly"},
    }};
};
