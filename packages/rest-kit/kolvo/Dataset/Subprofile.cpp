/*
 * Gives typed access to the loosely typed dataset of a profile and builds changed copies of it.
 * The getters all go through read(), which treats a missing key and a value of another kind alike.
 * Both makeModifiedDataset() forms copy the stored dataset first, so the profile itself stays as
 * it was and unknown keys survive.
 */
#include "rest-kit/kolvo/Dataset/Subprofile.h"

namespace restkit {

std::optional<Subprofile> Subprofile::make(DatasetContainer datasetContainer) {
    if (datasetContainer.datasetNamespace != std::optional<std::string>("profile")) return std::nullopt;
    return Subprofile(std::move(datasetContainer));
}

template <class T>
std::optional<T> Subprofile::read(const char* key) const {
    // Looks up with find() because operator[] would insert the key and does not work on a const
    // map.
    auto it = container_.dataset.find(key);
    if (it == container_.dataset.end()) return std::nullopt;
    // std::get_if matches the stored alternative exactly: a birth year held as the double 1990.0
    // reads as absent, not as 1990.
    const T* value = std::get_if<T>(&it->second);
    return value ? std::optional<T>(*value) : std::nullopt;
}

std::optional<std::string> Subprofile::displayName() const {
    return read<std::string>("displayName");
}
std::optional<std::string> Subprofile::avatar() const {
    return read<std::string>("avatar");
}
std::optional<std::int64_t> Subprofile::avatarId() const {
    return read<std::int64_t>("avatarId");
}
std::optional<std::string> Subprofile::avatarAccessibilityText() const {
    return read<std::string>("avatarAccessibilityText");
}
bool Subprofile::isChild() const {
    return read<bool>("isChild").value_or(false);
}
std::optional<std::int64_t> Subprofile::birthYear() const {
    return read<std::int64_t>("birthYear");
}
std::optional<std::string> Subprofile::channelFilter() const {
    return read<std::string>("channelFilter");
}

Dataset Subprofile::makeModifiedDataset(const std::optional<std::string>& newDisplayName,
                                        std::optional<std::int64_t> newBirthYear,
                                        const std::optional<std::string>& newChannelFilter,
                                        std::optional<std::int64_t> newAvatarId,
                                        const std::optional<std::string>& newAvatarURL,
                                        const std::optional<std::string>& newAvatarAccessibilityText) const {
    // An argument without a value keeps the old entry. Presence alone decides, so an empty text or
    // a 0 is still written.
    Dataset dataset = container_.dataset;
    if (newDisplayName) dataset["displayName"] = *newDisplayName;
    if (newBirthYear) dataset["birthYear"] = *newBirthYear;
    if (newChannelFilter) dataset["channelFilter"] = *newChannelFilter;
    if (newAvatarId) dataset["avatarId"] = *newAvatarId;
    if (newAvatarURL) dataset["avatar"] = *newAvatarURL;
    if (newAvatarAccessibilityText) dataset["avatarAccessibilityText"] = *newAvatarAccessibilityText;
    return dataset;
}

Dataset Subprofile::makeModifiedDataset(const Dataset& newKeyValues) const {
    Dataset dataset = container_.dataset;
    // Replaces the kind along with the value: {a: 1, b: 2} merged with {b: "x"} gives {a: 1, b:
    // "x"}.
    for (const auto& [key, value] : newKeyValues) dataset[key] = value;
    return dataset;
}

}  // namespace restkit
