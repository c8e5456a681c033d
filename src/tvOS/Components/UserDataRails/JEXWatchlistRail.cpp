/*
 * Builds the rail by copying the head of the list and using its full length to decide on a link.
 */
#include "tvOS/Components/UserDataRails/JEXWatchlistRail.h"

#include <algorithm>

#include "shared/Config/JEXConfig.h"
#include "shared/Routing/JEXScreenTypeResolver.h"

namespace orvio {

restkit::MixedCollection watchlistRail(const std::vector<restkit::MixedCollection::Item>& items) {
    const auto n = static_cast<std::size_t>(JEXConfig::apiCollectionTruncationSize);
    std::optional<std::string> href;
    if (items.size() >= n) href = toLink(JEXScreenType(JEXScreenType::Watchlist{})).path();
    // With a size of 8, 3 items give 3 and no link, 12 give 8 and a link.
    const auto count = static_cast<std::ptrdiff_t>(std::min(n, items.size()));
    return restkit::MixedCollection("Watchlist", std::move(href),
                                    std::vector<restkit::MixedCollection::Item>(items.begin(), items.begin() + count));
}

}  // namespace orvio
