/*
 * Answers questions about a page's sections and their analytics contexts, both of which wrap a
 * std::variant. The section accessors hand out pointers or references into the section's own
 * storage, so the section must outlive them. The comparisons build on each other: context equality
 * feeds section equality, isSameRail adds the collection's id and title, and areSameRails applies
 * that pairwise to two lists. A change to context equality therefore reaches all of them.
 */
#include "tvOS/Components/Aggregation/JEXAggregationViewSectionType.h"

#include <algorithm>
#include <type_traits>

namespace orvio {

std::optional<std::string> JEXCollectionAnalyticsContext::asModuleId() const {
    return std::visit(
        [](const auto& c) -> std::optional<std::string> {
            using C = std::decay_t<decltype(c)>;
            // The final else takes whatever is neither Collection nor Category, so a new
            // alternative without a `module` member fails to compile here.
            if constexpr (std::is_same_v<C, aggcontext::Collection>) {
                if (!c.id) return std::nullopt;
                return "collection-" + *c.id;
            } else if constexpr (std::is_same_v<C, aggcontext::Category>) {
                if (!c.id) return std::nullopt;
                return "category-" + *c.id;
            } else {
                if (!c.module) return std::nullopt;
                return c.module->moduleid;
            }
        },
        value_);
}

bool operator==(const JEXCollectionAnalyticsContext& a, const JEXCollectionAnalyticsContext& b) {
    // Must come first: once the indexes match, the accessors on `b` below cannot return null when
    // those on `a` do not.
    if (a.value_.index() != b.value_.index()) return false;
    if (const auto* x = a.asCollection()) return x->id == b.asCollection()->id;
    if (const auto* x = a.asCategory()) return x->id == b.asCategory()->id;
    const auto& ma = a.asRecommendation()->module;
    const auto& mb = b.asRecommendation()->module;
    // An absent module becomes nullopt, so two absent modules are equal while an absent one
    // differs from any present one.
    const auto moduleIdOf = [](const auto& m) { return m ? std::optional<std::string>(m->moduleid) : std::nullopt; };
    const auto variantIdOf = [](const auto& m) { return m ? std::optional<std::string>(m->variantid) : std::nullopt; };
    return moduleIdOf(ma) == moduleIdOf(mb) && variantIdOf(ma) == variantIdOf(mb);
}

const restkit::MixedCollection* JEXAggregationViewSectionType::asMixedCollection() const {
    if (const auto* f = as<aggsection::FeaturedCollection>()) return &f->model;
    if (const auto* r = as<aggsection::RailCollection>()) return &r->model;
    return nullptr;
}

const restkit::Category* JEXAggregationViewSectionType::asCategory() const {
    if (const auto* p = as<aggsection::PlaylistCollection>()) return &p->category;
    return nullptr;
}

std::optional<JEXAggregationViewSectionType::CollectionAndContext>
JEXAggregationViewSectionType::asCollectionAndAnalyticsContext() const {
    if (const auto* h = as<aggsection::Header>()) return CollectionAndContext{&h->model, &h->analyticsContext};
    // The context pointer is set even when the context is absent; callers have to test the
    // optional it points to.
    if (const auto* f = as<aggsection::FeaturedCollection>())
        return CollectionAndContext{&f->model, &f->analyticsContext};
    if (const auto* r = as<aggsection::RailCollection>()) return CollectionAndContext{&r->model, &r->analyticsContext};
    return std::nullopt;
}

std::optional<JEXAggregationViewSectionType::CategoryAndContext>
JEXAggregationViewSectionType::asCategoryAndAnalyticsContext() const {
    if (const auto* p = as<aggsection::PlaylistCollection>())
        return CategoryAndContext{&p->category, &p->analyticsContext};
    return std::nullopt;
}

const JEXCollectionAnalyticsContextOpt& JEXAggregationViewSectionType::analyticsContext() const {
    // The spelled-out reference return type avoids copying the optional, which would leave the
    // caller with a dangling reference.
    return std::visit([](const auto& c) -> const JEXCollectionAnalyticsContextOpt& { return c.analyticsContext; },
                      value_);
}

bool operator==(const JEXAggregationViewSectionType& a, const JEXAggregationViewSectionType& b) {
    return a.value_.index() == b.value_.index() && a.analyticsContext() == b.analyticsContext();
}

bool isSameRail(const JEXAggregationViewSectionType& a, const JEXAggregationViewSectionType& b) {
    if (!(a == b)) return false;
    const auto* x = a.asMixedCollection();
    const auto* y = b.asMixedCollection();
    // Equal sections share a case, so `x` and `y` are both null or both set. Null means a header
    // or playlist, where equality alone decides.
    return !x || !y || (x->collectionId == y->collectionId && x->title == y->title);
}

bool areSameRails(const std::vector<JEXAggregationViewSectionType>& a,
                  const std::vector<JEXAggregationViewSectionType>& b) {
    // The four-iterator form returns false for lists of different lengths instead of reading past
    // the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), isSameRail);
}

bool isPortraitTitled(const restkit::MixedCollection& collection) {
    switch (collection.type) {
        case restkit::MixedCollectionType::Movie:
            return true;
        case restkit::MixedCollectionType::Standard:
            // An absent highlight image compares unequal, so such a standard collection is not
            // portrait-titled.
            return collection.highlightImage == restkit::HighlightImageType::PortraitTitled;
        default:
            return false;
    }
}

}  // namespace orvio
