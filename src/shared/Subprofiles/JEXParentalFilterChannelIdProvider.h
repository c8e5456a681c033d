#pragma once
// What the owner of the active viewing profile tells about a child profile's channel limit: whether the active
// profile is a child's, the channel ids its filter allows, and from those the joined id text and the filter type.
// The adopter supplies the first two; the other two and the validation of a filter text are shared here.
#include <optional>
#include <string>
#include <vector>

namespace orvio {

enum class JEXParentalFilterType { allChannels, jexBexilOnly, jexWumblyOnly, jexBexilAndWumblyOnly };

class JEXParentalFilterChannelIdProvider {
public:
    virtual ~JEXParentalFilterChannelIdProvider() = default;

    /// None while no profile is active; otherwise whether the active profile is a child profile.
    virtual std::optional<bool> isActiveSubprofileChild() const = 0;
    /// The channels the active child profile is limited to; none when there is no such limit.
    virtual std::optional<std::vector<std::string>> parentalFilterChannelIds() const = 0;

    /// The ids joined with "," (nothing between them); none without ids.
    std::optional<std::string> parentalFilterChannelId() const;
    /// `allChannels` unless a child profile is active with a non-empty id list; then by the child channels named
    /// (a child's list naming neither is `jexWumblyOnly`).
    JEXParentalFilterType parentalFilterType() const;

    /// The filter text split at ",", each piece trimmed of spaces and tabs, keeping the pieces that are one of
    /// `childChannelIds` (in order, repeats kept). None for none, and none when no piece remains.
    static std::optional<std::vector<std::string>> validatedChanneldIds(
        const std::optional<std::string>& channelId, const std::vector<std::string>& childChannelIds);
};

}  // namespace orvio
