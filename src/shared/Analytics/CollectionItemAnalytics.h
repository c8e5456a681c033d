#pragma once
// How a catalogue record identifies itself in collection analytics (content identifier and media type), the
// (identifier, media type) pairs of a list of cards, and the register with which a screen reports each rail's
// collection-shown event once per appearance.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/Core/Content/MediaType.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

namespace orvio {

/// An item's analytics identity; none for a kind of card that does not describe itself (a show, series, video or
/// collection does).
struct CollectionItemAnalytics {
    std::optional<std::string> contentId;
    analytics::MediaType mediaType;
};

/// A show: its id in decimal, `Show`; a series: its series id, `Show`; a video: its video id, `Video`.
std::optional<CollectionItemAnalytics> collectionItemAnalytics(const restkit::CollectionItem& item);
/// A mixed collection: its collection id, `Collection`.
CollectionItemAnalytics collectionItemAnalytics(const restkit::MixedCollection& collection);

/// The pairs of the items that describe themselves and have a content id, in order; others are skipped.
std::vector<std::pair<std::string, analytics::MediaType>> asContentIdMediaType(
    const std::vector<restkit::MixedCollection::Item>& items);

/// The keys whose collection-shown event was reported (each once), in order.
class CollectionViewEventIndexTracker {
public:
    bool contains(const std::string& title) const;
    /// Appends the title unless it is there already.
    void add(const std::string& title);
    /// Forgets every title and releases the storage.
    void reset();

private:
    std::vector<std::string> register_;
};

}  // namespace orvio
