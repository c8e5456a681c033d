/*
 * Derives the joined id text and the filter type from the two answers an adopter supplies, and
 * separately reduces a filter text to known child channels. Nothing is stored between calls, so a
 * result reflects what the adopter answers at that moment.
 */
#include "shared/Subprofiles/JEXParentalFilterChannelIdProvider.h"

#include <algorithm>

#include "rest-kit/kolvo/Dataset/ChannelFilter.h"
#include "shared/Config/ChannelIDs.h"

namespace orvio {

std::optional<std::string> JEXParentalFilterChannelIdProvider::parentalFilterChannelId() const {
    const auto ids = parentalFilterChannelIds();
    if (!ids) return std::nullopt;
    return restkit::ChannelFilter::join(*ids);
}

JEXParentalFilterType JEXParentalFilterChannelIdProvider::parentalFilterType() const {
    // Comparing the optional with true sends none, when no profile is active, the same way as an
    // adult profile.
    if (isActiveSubprofileChild() != true) return JEXParentalFilterType::allChannels;
    const auto ids = parentalFilterChannelIds();
    if (!ids || ids->empty()) return JEXParentalFilterType::allChannels;
    const auto has = [&](ChannelIDs channel) {
        return std::find(ids->begin(), ids->end(), toRaw(channel)) != ids->end();
    };
    const bool wumbly = has(ChannelIDs::JexWumbly);
    const bool bexil = has(ChannelIDs::JexBexil);
    if (wumbly && bexil) return JEXParentalFilterType::jexBexilAndWumblyOnly;
    if (wumbly) return JEXParentalFilterType::jexWumblyOnly;
    if (bexil) return JEXParentalFilterType::jexBexilOnly;
    return JEXParentalFilterType::jexWumblyOnly;
}

std::optional<std::vector<std::string>> JEXParentalFilterChannelIdProvider::validatedChanneldIds(
    const std::optional<std::string>& channelId, const std::vector<std::string>& childChannelIds) {
    if (!channelId) return std::nullopt;
    std::vector<std::string> kept;
    // With child channels "jex3" and "jex4wumbly", the text " jex3 ,jex1" is split and trimmed to
    // "jex3" and "jex1", and only "jex3" is kept.
    for (auto& piece : restkit::ChannelFilter::parse(*channelId, {.trimBlanks = true})) {
        if (std::find(childChannelIds.begin(), childChannelIds.end(), piece) != childChannelIds.end())
            kept.push_back(std::move(piece));
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace orvio
