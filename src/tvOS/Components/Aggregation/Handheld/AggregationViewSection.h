#pragma once
// The section model of the handheld edition's aggregation screens, which shares this code base: the kinds of
// section such a screen lists, a rail's analytics context, their equality and the context's module id. No
// television screen builds or reads these values (the television screens use `JEXAggregationViewSectionType`).
//
// Equality is per case: alerts by id, rails by collection id (context and flag not compared), card lists by their
// first card's `selfHref` (an empty list counts as absent), headings by link equality, banners by link, single
// cards by `selfHref`, colours by value, the profile prompt always; different cases are never equal.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rest-kit/orvio/Categories/Banner.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/ProductAlert/ProductAlert.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Routing/JEXLink.h"
#include "ui/graphics/Color.h"

namespace orvio {

namespace handheldcontext {
struct CollectionContext {
    std::optional<std::string> id;
};
struct RecsContext {
    std::optional<restkit::RecommendationModuleV3> module;
};
}  // namespace handheldcontext

struct CollectionAnalyticsContext {
    std::variant<handheldcontext::CollectionContext, handheldcontext::RecsContext> value;

    /// "collection-" + id, or the module's `moduleid`; none when the id or module is absent.
    std::optional<std::string> asModuleId() const;
};

namespace handheldsection {
struct ProductAlert {
    restkit::ProductAlert alert;
};
struct RailCollection {
    restkit::MixedCollection collection;
    std::optional<CollectionAnalyticsContext> analyticsContext;
    std::optional<bool> flag;
};
struct ItemsOnlyCollection {
    std::vector<restkit::MixedCollection::Item> items;
};
struct Heading {
    JEXLink link;
};
struct Banner {
    restkit::Banner banner;
};
struct Item {
    restkit::MixedCollection::Item item;
};
struct Colour {
    ui::Color colour;
};
struct SubprofilePrompt {};
}  // namespace handheldsection

struct AggregationViewSection {
    std::variant<handheldsection::ProductAlert, handheldsection::RailCollection, handheldsection::ItemsOnlyCollection,
                 handheldsection::Heading, handheldsection::Banner, handheldsection::Item, handheldsection::Colour,
                 handheldsection::SubprofilePrompt>
        value;

    friend bool operator==(const AggregationViewSection& a, const AggregationViewSection& b);
};

}  // namespace orvio
