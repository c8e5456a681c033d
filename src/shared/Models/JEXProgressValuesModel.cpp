/*
 * Answers progress questions from a map keyed by house number and wraps the stored items as a
 * collection. Both lookups go through find and copy one field out of the entry it points to. The
 * expiry check compares the size of the map with that of the item list.
 */
#include "shared/Models/JEXProgressValuesModel.h"

#include "foundation/Text.h"
#include "shared/Routing/JEXScreenTypeResolver.h"

namespace orvio {

// The map orders its keys case-sensitively, so its own find would miss "zw1234a" when the key is
// "ZW1234A"; the keys are compared one by one instead. If two keys differ only in case, the first
// in map order wins. The pointer leads into the map and must not outlive the entry.
const ProgressValue* JEXProgressValuesModel::find(const std::optional<std::string>& houseNumber) const {
    if (!houseNumber) return nullptr;
    for (const auto& [key, value] : progressValues) {
        if (foundation::text::caseInsensitiveEqual(key, *houseNumber)) return &value;
    }
    return nullptr;
}

std::optional<std::uint64_t> JEXProgressValuesModel::progressTime(const std::optional<std::string>& houseNumber) const {
    const ProgressValue* value = find(houseNumber);
    return value ? std::optional<std::uint64_t>(value->progress) : std::nullopt;
}

std::optional<bool> JEXProgressValuesModel::progressIsDone(const std::optional<std::string>& houseNumber) const {
    const ProgressValue* value = find(houseNumber);
    return value ? std::optional<bool>(value->isDone) : std::nullopt;
}

bool JEXProgressValuesModel::hasExpiredContent(long long truncationSize) const {
    if (!aggregationItems) return false;
    // Signed counts keep a negative truncationSize from being converted to a huge unsigned number
    // in the comparisons below.
    const auto entries = static_cast<long long>(progressValues.size());
    const auto items = static_cast<long long>(aggregationItems->size());
    return entries >= truncationSize && items < truncationSize;
}

std::optional<restkit::MixedCollection> JEXProgressValuesModel::aggregationModel(
    const std::string& title, const std::optional<std::string>& path) const {
    if (!aggregationItems || aggregationItems->empty()) return std::nullopt;
    return restkit::MixedCollection(title, path, *aggregationItems);
}

std::optional<restkit::MixedCollection> JEXProgressValuesModel::asAggregationModel() const {
    return aggregationModel("Continue Watching", toLink(JEXScreenType::ContinueWatching{}).path());
}

}  // namespace orvio
