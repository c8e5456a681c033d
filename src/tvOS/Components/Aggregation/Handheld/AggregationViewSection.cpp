/*
 * Compares two sections of the handheld aggregation screen and derives an analytics module id from
 * a rail's context. Both work by looking at which alternative a variant holds, and neither changes
 * its operands. Equality tests identity rather than content, so equal sections may still differ in
 * the data they carry.
 */
#include "tvOS/Components/Aggregation/Handheld/AggregationViewSection.h"

#include <type_traits>

namespace orvio {
namespace {

// A null item and an item without a self link both give nullopt, so two such items compare as
// equal.
std::optional<std::string> handheldSelfHref(const restkit::MixedCollection::Item& item) {
    return item ? item->selfHref() : std::nullopt;
}

}  // namespace

std::optional<std::string> CollectionAnalyticsContext::asModuleId() const {
    if (const auto* collection = std::get_if<handheldcontext::CollectionContext>(&value)) {
        if (!collection->id) return std::nullopt;
        return "collection-" + *collection->id;
    }
    // With the collection case handled above, the recommendations case is the one left; std::get
    // would throw for a further alternative.
    const auto& recs = std::get<handheldcontext::RecsContext>(value);
    if (!recs.module) return std::nullopt;
    return recs.module->moduleid;
}

bool operator==(const AggregationViewSection& a, const AggregationViewSection& b) {
    // This test must come first: std::get<S>(b.value) below throws when `b` holds another
    // alternative.
    if (a.value.index() != b.value.index()) return false;
    return std::visit(
        [&b](const auto& left) -> bool {
            using S = std::decay_t<decltype(left)>;
            const auto& right = std::get<S>(b.value);
            if constexpr (std::is_same_v<S, handheldsection::ProductAlert>) {
                return left.alert.id == right.alert.id;
            } else if constexpr (std::is_same_v<S, handheldsection::RailCollection>) {
                return left.collection.collectionId == right.collection.collectionId;
            } else if constexpr (std::is_same_v<S, handheldsection::ItemsOnlyCollection>) {
                // Lists [a, b] and [a, c] are equal here, because the cards after the first are
                // not looked at.
                const auto first = [](const auto& items) {
                    return items.empty() ? std::nullopt : handheldSelfHref(items.front());
                };
                return first(left.items) == first(right.items);
            } else if constexpr (std::is_same_v<S, handheldsection::Heading>) {
                return left.link == right.link;
            } else if constexpr (std::is_same_v<S, handheldsection::Banner>) {
                return left.banner.linkHref == right.banner.linkHref;
            } else if constexpr (std::is_same_v<S, handheldsection::Item>) {
                return handheldSelfHref(left.item) == handheldSelfHref(right.item);
            } else if constexpr (std::is_same_v<S, handheldsection::Colour>) {
                return left.colour == right.colour;
            } else {
                // An alternative without its own branch lands here, so a newly added section type
                // compares equal to its own kind until it gets one.
                return true;
            }
        },
        a.value);
}

}  // namespace orvio
