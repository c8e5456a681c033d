#pragma once
// The viewer's watch progress per house number (seconds watched and the done flag) and, optionally, the
// catalogue items behind it. Built by the user-data interaction layer from the viewing history.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Models/ProgressValuesProvider.h"

namespace orvio {

struct ProgressValue {
    std::uint64_t progress = 0;
    bool isDone = false;
    friend bool operator==(const ProgressValue&, const ProgressValue&) = default;
};

struct JEXProgressValuesModel : ProgressValuesProvider {
    std::map<std::string, ProgressValue> progressValues;
    std::optional<std::vector<restkit::MixedCollection::Item>> aggregationItems;

    JEXProgressValuesModel() = default;
    JEXProgressValuesModel(std::map<std::string, ProgressValue> values,
                           std::optional<std::vector<restkit::MixedCollection::Item>> items)
        : progressValues(std::move(values)), aggregationItems(std::move(items)) {}

    /// Looked up without regard to letter case; none for an absent house number or no entry.
    std::optional<std::uint64_t> progressTime(const std::optional<std::string>& houseNumber) const override;
    std::optional<bool> progressIsDone(const std::optional<std::string>& houseNumber) const override;

    /// The history held enough entries to fill a rail truncated at `truncationSize`, but fewer catalogue items came
    /// back (some expired): items present, entries >= size and items < size.
    bool hasExpiredContent(long long truncationSize) const;
    /// A standard collection of the items in their order; none when the items are absent or empty.
    std::optional<restkit::MixedCollection> aggregationModel(const std::string& title,
                                                             const std::optional<std::string>& path) const;
    /// `aggregationModel` titled "Continue Watching" with the continue-watching screen's path.
    std::optional<restkit::MixedCollection> asAggregationModel() const override;

private:
    const ProgressValue* find(const std::optional<std::string>& houseNumber) const;
};

}  // namespace orvio
