#pragma once
// A viewing profile: the typed read view over a dataset container of the namespace "profile". Two profiles are
// equal when their uids are.
#include <cstdint>
#include <optional>
#include <string>

#include "rest-kit/kolvo/Dataset/DatasetContainer.h"

namespace restkit {

class Subprofile {
public:
    /// None unless the container's namespace is exactly "profile".
    static std::optional<Subprofile> make(DatasetContainer datasetContainer);

    const std::string& uid() const { return container_.uid; }
    const std::optional<std::string>& parentUid() const { return container_.parentUid; }
    const std::optional<foundation::Date>& created() const { return container_.created; }
    const std::optional<foundation::Date>& updated() const { return container_.updated; }
    const DatasetContainer& datasetContainer() const { return container_; }

    // Each reads its key and takes the value only when it has the expected kind.
    std::optional<std::string> displayName() const;
    std::optional<std::string> avatar() const;
    std::optional<std::int64_t> avatarId() const;
    std::optional<std::string> avatarAccessibilityText() const;
    /// False unless "isChild" holds the boolean true.
    bool isChild() const;
    std::optional<std::int64_t> birthYear() const;
    std::optional<std::string> channelFilter() const;

    /// The dataset with each given value written over it; nothing is removed and "isChild" is never touched.
    Dataset makeModifiedDataset(const std::optional<std::string>& newDisplayName,
                                std::optional<std::int64_t> newBirthYear,
                                const std::optional<std::string>& newChannelFilter,
                                std::optional<std::int64_t> newAvatarId, const std::optional<std::string>& newAvatarURL,
                                const std::optional<std::string>& newAvatarAccessibilityText) const;
    /// The dataset merged with `newKeyValues` (the given value wins).
    Dataset makeModifiedDataset(const Dataset& newKeyValues) const;

    friend bool operator==(const Subprofile& a, const Subprofile& b) { return a.uid() == b.uid(); }

private:
    explicit Subprofile(DatasetContainer container) : container_(std::move(container)) {}
    template <class T>
    std::optional<T> read(const char* key) const;

    DatasetContainer container_;
};

}  // namespace restkit
