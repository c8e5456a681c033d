#pragma once
// What a screen or card asks about the viewer's watch progress: seconds watched and whether a video was watched to
// the end, per house number.
#include <cstdint>
#include <optional>
#include <string>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

namespace orvio {

class ProgressValuesProvider {
public:
    virtual ~ProgressValuesProvider() = default;
    virtual std::optional<std::uint64_t> progressTime(const std::optional<std::string>& houseNumber) const = 0;
    virtual std::optional<bool> progressIsDone(const std::optional<std::string>& houseNumber) const = 0;
    /// The "Continue Watching" collection of the provider's items; none unless the provider is a progress values
    /// model with items.
    virtual std::optional<restkit::MixedCollection> asAggregationModel() const { return std::nullopt; }
};

}  // namespace orvio
