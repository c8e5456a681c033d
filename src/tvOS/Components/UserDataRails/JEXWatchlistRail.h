#pragma once
// The watchlist rail of the browse pages (home, a child profile's channel page): the viewer's saved shows cut to
// the rail's size, linked to the full watchlist screen when there may be more.
#include <vector>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

namespace orvio {

/// "Watchlist" with the first `apiCollectionTruncationSize` (8) items; its href is the watchlist screen's path when
/// the list holds that many items or more, none otherwise.
restkit::MixedCollection watchlistRail(const std::vector<restkit::MixedCollection::Item>& items);

}  // namespace orvio
