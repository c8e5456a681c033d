#pragma once
// The sections of an aggregation page (home, a channel, a category) and the analytics identity of each rail.
//
// A page is a vertical list of sections: the hero carousel header, a carousel rail, standard rails of cards and a
// channel's playlist rail. Each carries the catalogue record that feeds it and an optional analytics context.
// Plain values, copied when passed.
//
// Equality is not member-wise: two sections are equal when they are the same case with equal analytics contexts
// (the collection, category, channel and view-all flag take no part); two contexts are equal when they are the same
// case with equal identifiers (a recommendation compares its module's `moduleid`, then `variantid`).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"

namespace orvio {

namespace aggcontext {
/// A rail built from one catalogue or user-data collection.
struct Collection {
    std::optional<std::string> id;
};
/// A rail built from a category (the playlist rail).
struct Category {
    std::optional<std::string> id;
};
/// A rail of recommendations.
struct Recommendation {
    std::optional<restkit::RecommendationModuleV3> module;
};
}  // namespace aggcontext

class JEXCollectionAnalyticsContext {
public:
    using Case = std::variant<aggcontext::Collection, aggcontext::Category, aggcontext::Recommendation>;

    static JEXCollectionAnalyticsContext collection(std::optional<std::string> id) {
        return JEXCollectionAnalyticsContext(aggcontext::Collection{std::move(id)});
    }
    static JEXCollectionAnalyticsContext category(std::optional<std::string> id) {
        return JEXCollectionAnalyticsContext(aggcontext::Category{std::move(id)});
    }
    static JEXCollectionAnalyticsContext recommendation(std::optional<restkit::RecommendationModuleV3> module) {
        return JEXCollectionAnalyticsContext(aggcontext::Recommendation{std::move(module)});
    }

    explicit JEXCollectionAnalyticsContext(Case value) : value_(std::move(value)) {}

    const Case& value() const { return value_; }
    const aggcontext::Collection* asCollection() const { return std::get_if<aggcontext::Collection>(&value_); }
    const aggcontext::Category* asCategory() const { return std::get_if<aggcontext::Category>(&value_); }
    const aggcontext::Recommendation* asRecommendation() const {
        return std::get_if<aggcontext::Recommendation>(&value_);
    }

    /// "collection-" + id, "category-" + id (nothing escaped, no separator), or the module's `moduleid`; none when
    /// the id or the module is absent.
    std::optional<std::string> asModuleId() const;

    friend bool operator==(const JEXCollectionAnalyticsContext& a, const JEXCollectionAnalyticsContext& b);

private:
    Case value_;
};

using JEXCollectionAnalyticsContextOpt = std::optional<JEXCollectionAnalyticsContext>;

namespace aggsection {
/// The page's hero carousel, shown as the supplementary header of this main section; no cells.
struct Header {
    restkit::MixedCollection model;
    JEXCollectionAnalyticsContextOpt analyticsContext;
};
/// One main cell holding a rail of large carousel cards.
struct FeaturedCollection {
    restkit::MixedCollection model;
    JEXCollectionAnalyticsContextOpt analyticsContext;
};
/// One main cell holding a standard rail of cards. `forceViewAll` ends the rail with the view-all card whenever
/// the collection has a view-all link.
struct RailCollection {
    restkit::MixedCollection model;
    JEXCollectionAnalyticsContextOpt analyticsContext;
    bool forceViewAll = false;
};
/// One main cell holding a rail of playlist cards, one per collection of `category`.
struct PlaylistCollection {
    restkit::Category category;
    std::optional<std::string> channelID;
    JEXCollectionAnalyticsContextOpt analyticsContext;
};
}  // namespace aggsection

class JEXAggregationViewSectionType {
public:
    using Case = std::variant<aggsection::Header, aggsection::FeaturedCollection, aggsection::RailCollection,
                              aggsection::PlaylistCollection>;

    static JEXAggregationViewSectionType header(restkit::MixedCollection model,
                                                JEXCollectionAnalyticsContextOpt analyticsContext = std::nullopt) {
        return JEXAggregationViewSectionType(aggsection::Header{std::move(model), std::move(analyticsContext)});
    }
    static JEXAggregationViewSectionType featuredCollection(
        restkit::MixedCollection model, JEXCollectionAnalyticsContextOpt analyticsContext = std::nullopt) {
        return JEXAggregationViewSectionType(
            aggsection::FeaturedCollection{std::move(model), std::move(analyticsContext)});
    }
    static JEXAggregationViewSectionType railCollection(
        restkit::MixedCollection model, JEXCollectionAnalyticsContextOpt analyticsContext = std::nullopt,
        bool forceViewAll = false) {
        return JEXAggregationViewSectionType(
            aggsection::RailCollection{std::move(model), std::move(analyticsContext), forceViewAll});
    }
    static JEXAggregationViewSectionType playlistCollection(
        restkit::Category category, std::optional<std::string> channelID,
        JEXCollectionAnalyticsContextOpt analyticsContext = std::nullopt) {
        return JEXAggregationViewSectionType(
            aggsection::PlaylistCollection{std::move(category), std::move(channelID), std::move(analyticsContext)});
    }

    explicit JEXAggregationViewSectionType(Case value) : value_(std::move(value)) {}

    const Case& value() const { return value_; }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value_);
    }

    /// True only for a featured collection.
    bool isFeatured() const { return as<aggsection::FeaturedCollection>() != nullptr; }
    bool isHeader() const { return as<aggsection::Header>() != nullptr; }
    /// The rail's collection: featured and rail collections only (a header has none here).
    const restkit::MixedCollection* asMixedCollection() const;
    /// The playlist section's category.
    const restkit::Category* asCategory() const;

    struct CollectionAndContext {
        const restkit::MixedCollection* collection;
        const JEXCollectionAnalyticsContextOpt* analyticsContext;
    };
    /// Header, featured and rail collections (the header included).
    std::optional<CollectionAndContext> asCollectionAndAnalyticsContext() const;
    struct CategoryAndContext {
        const restkit::Category* category;
        const JEXCollectionAnalyticsContextOpt* analyticsContext;
    };
    /// The playlist section only.
    std::optional<CategoryAndContext> asCategoryAndAnalyticsContext() const;
    /// The section's analytics context, whatever its case.
    const JEXCollectionAnalyticsContextOpt& analyticsContext() const;

    friend bool operator==(const JEXAggregationViewSectionType& a, const JEXAggregationViewSectionType& b);

private:
    Case value_;
};

/// Whether two sections are the same rail of a page: equal, and for a collection rail the same collection (id and
/// title: rails of one kind without an analytics identity compare equal). Their cards may differ.
bool isSameRail(const JEXAggregationViewSectionType& a, const JEXAggregationViewSectionType& b);

/// Whether two lists of sections are the same rails in the same order.
bool areSameRails(const std::vector<JEXAggregationViewSectionType>& a,
                  const std::vector<JEXAggregationViewSectionType>& b);

/// A `movie` collection, or a `standard` one whose highlight image is portrait-titled.
bool isPortraitTitled(const restkit::MixedCollection& collection);

}  // namespace orvio
