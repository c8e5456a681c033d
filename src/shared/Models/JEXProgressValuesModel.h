#pragma once
// The viewer's watch progress per house number (seconds watched and the done flag) and, optionally, the
// catalogue items behind it. Built by the user-data interaction layer from the viewing history.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

namespace orvio {

struct ProgressValue {
    std::uint64_t progress = 0;
    bool isDone = false;
    friend bool operator==(const ProgressValue&, const ProgressValue&) = default;
};

struct JEXProgressValuesModel {
    std::map<std::string, ProgressValue> progressValues;
    std::optional<std::vector<restkit::MixedCollection::Item>> aggregationItems;

    /// Looked up without regard to letter case; none for an absent house number or no entry.
    std::optional<std::uint64_t> progressTime(const std::optional<std::string>& houseNumber) const;
    std::optional<bool> progressIsDone(const std::optional<std::string>& houseNumber) const;

private:
    const ProgressValue* find(const std::optional<std::string>& houseNumber) const;
};

}  // namespace orvio
