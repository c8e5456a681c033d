/*
 * Turns catalogue records into a content identifier and media type by their run-time type, and
 * remembers which titles were already reported. The list function passes each card through the
 * single-item overload and keeps the usable results in order. The register is a plain vector
 * searched from the front, so it keeps insertion order and suits short lists.
 */
#include "shared/Analytics/CollectionItemAnalytics.h"

#include <algorithm>

#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/Video.h"

namespace orvio {

// A failed cast gives null and falls through to the next one. A recognised record without an id
// still yields a value, with `contentId` empty; nullopt means the type was not recognised.
std::optional<CollectionItemAnalytics> collectionItemAnalytics(const restkit::CollectionItem& item) {
    if (const auto* show = dynamic_cast<const restkit::Show*>(&item)) {
        const auto id = show->fields().showId;
        // A missing id stays absent instead of turning into a number: 123 becomes "123", none
        // stays none.
        return CollectionItemAnalytics{id ? std::optional(std::to_string(*id)) : std::nullopt,
                                       analytics::MediaType::Show};
    }
    if (const auto* series = dynamic_cast<const restkit::Series*>(&item)) {
        return CollectionItemAnalytics{series->fields().seriesId, analytics::MediaType::Show};
    }
    if (const auto* video = dynamic_cast<const restkit::Video*>(&item)) {
        return CollectionItemAnalytics{video->fields().videoId, analytics::MediaType::Video};
    }
    return std::nullopt;
}

CollectionItemAnalytics collectionItemAnalytics(const restkit::MixedCollection& collection) {
    return CollectionItemAnalytics{collection.collectionId, analytics::MediaType::Collection};
}

std::vector<std::pair<std::string, analytics::MediaType>> asContentIdMediaType(
    const std::vector<restkit::MixedCollection::Item>& items) {
    std::vector<std::pair<std::string, analytics::MediaType>> pairs;
    for (const auto& item : items) {
        // Null entries are allowed in the list and must be passed over before the dereference
        // below.
        if (!item) continue;
        const auto described = collectionItemAnalytics(*item);
        if (described && described->contentId) pairs.emplace_back(*described->contentId, described->mediaType);
    }
    return pairs;
}

bool CollectionViewEventIndexTracker::contains(const std::string& title) const {
    return std::find(register_.begin(), register_.end(), title) != register_.end();
}

void CollectionViewEventIndexTracker::add(const std::string& title) {
    if (!contains(title)) register_.push_back(title);
}

void CollectionViewEventIndexTracker::reset() {
    // Swapping with an empty temporary frees the buffer, whereas `clear()` would keep its
    // capacity.
    std::vector<std::string>().swap(register_);
}

}  // namespace orvio
