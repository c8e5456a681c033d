#pragma once
// The catalogue record an aggregation page was built from, as the hero carousel reads it: the featured collection,
// the page's collections and its banner. A `Category` (the page models' record) and a `MixedCollection` answer it;
// `aggregationModel(...)` wraps either.
#include <memory>
#include <optional>
#include <vector>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

namespace orvio {

class JEXAggregationModelProvider {
public:
    virtual ~JEXAggregationModelProvider() = default;
    /// The collection of the page's hero carousel.
    virtual std::optional<restkit::MixedCollection> aggregationFeaturedCollection() const = 0;
    virtual std::optional<std::vector<restkit::MixedCollection>> aggregationCollections() const = 0;
    virtual std::optional<restkit::Banner> aggregationBanner() const = 0;
};

/// A record that answers the three questions itself (`Category`, `MixedCollection`), held as the provider.
template <class Record>
class JEXAggregationModelOf final : public JEXAggregationModelProvider {
public:
    explicit JEXAggregationModelOf(Record record) : record_(std::move(record)) {}
    const Record& record() const { return record_; }
    std::optional<restkit::MixedCollection> aggregationFeaturedCollection() const override {
        return record_.aggregationFeaturedCollection();
    }
    std::optional<std::vector<restkit::MixedCollection>> aggregationCollections() const override {
        return record_.aggregationCollections();
    }
    std::optional<restkit::Banner> aggregationBanner() const override { return record_.aggregationBanner(); }

private:
    Record record_;
};

inline std::shared_ptr<const JEXAggregationModelProvider> aggregationModel(restkit::Category category) {
    return std::make_shared<const JEXAggregationModelOf<restkit::Category>>(std::move(category));
}
inline std::shared_ptr<const JEXAggregationModelProvider> aggregationModel(restkit::MixedCollection collection) {
    return std::make_shared<const JEXAggregationModelOf<restkit::MixedCollection>>(std::move(collection));
}

}  // namespace orvio
