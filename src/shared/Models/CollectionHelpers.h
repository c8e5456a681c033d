#pragma once
// Helpers on lists of catalogue values: hiding the collections remote configuration blocks, and putting live-stream
// items into the viewer's saved order.
#include <string>
#include <vector>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Config/JEXConfigProvider.h"

namespace orvio {

/// The collections in order, without those whose identifier the configuration's `blockedCollections` lists
/// (exact match); a collection without an identifier always stays.
std::vector<restkit::MixedCollection> filteredCollections(const std::vector<restkit::MixedCollection>& collections,
                                                          const JEXConfigProvider& config);

/// The items whose house number occurs in `streamOrder`, sorted by its first position there (stable), followed by
/// the rest in their incoming order. An item without a house number counts as "".
std::vector<restkit::MixedCollection::Item> reorderStreams(const std::vector<restkit::MixedCollection::Item>& items,
                                                           const std::vector<std::string>& streamOrder);

}  // namespace orvio
