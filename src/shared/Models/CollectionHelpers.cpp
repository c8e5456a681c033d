/*
 * Filters and reorders catalogue lists by building new vectors, so the caller's input stays as it
 * was. One function drops entries by identifier; the other splits the items into saved and unsaved
 * groups, sorts the first and appends the second. The two share no state and can be called in
 * either order.
 */
#include "shared/Models/CollectionHelpers.h"

#include <algorithm>
#include <unordered_map>

namespace orvio {

std::vector<restkit::MixedCollection> filteredCollections(const std::vector<restkit::MixedCollection>& collections,
                                                          const JEXConfigProvider& config) {
    const std::vector<std::string> blocked = config.blockedCollections();
    std::vector<restkit::MixedCollection> kept;
    for (const auto& collection : collections) {
        // Presence is tested first because the search dereferences the identifier.
        if (collection.collectionId &&
            std::find(blocked.begin(), blocked.end(), *collection.collectionId) != blocked.end()) {
            continue;
        }
        kept.push_back(collection);
    }
    return kept;
}

std::vector<restkit::MixedCollection::Item> reorderStreams(const std::vector<restkit::MixedCollection::Item>& items,
                                                           const std::vector<std::string>& streamOrder) {
    std::unordered_map<std::string, std::size_t> firstPosition;
    // emplace leaves an existing key alone, so a repeated house number keeps its first index:
    // {"a", "b", "a"} gives a=0 and b=1.
    for (std::size_t i = 0; i < streamOrder.size(); ++i) firstPosition.emplace(streamOrder[i], i);

    struct Saved {
        std::size_t position;
        restkit::MixedCollection::Item item;
    };
    std::vector<Saved> saved;
    std::vector<restkit::MixedCollection::Item> rest;
    for (const auto& item : items) {
        // A null item gets the same key as an item without a house number.
        const std::string key = item ? item->houseNumber().value_or("") : std::string();
        const auto found = firstPosition.find(key);
        if (found != firstPosition.end()) {
            saved.push_back({found->second, item});
        } else {
            rest.push_back(item);
        }
    }
    // Items with the same house number have equal positions, so only a stable sort keeps them in
    // incoming order.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const Saved& a, const Saved& b) { return a.position < b.position; });
    std::vector<restkit::MixedCollection::Item> ordered;
    ordered.reserve(items.size());
    for (auto& entry : saved) ordered.push_back(std::move(entry.item));
    for (auto& item : rest) ordered.push_back(std::move(item));
    return ordered;
}

}  // namespace orvio
