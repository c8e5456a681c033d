/*
 * Settles which stores to use once, at construction, and from then on answers the catalogue host
 * out of the group store.
 */
#include "tvOS/TopShelf/JEXExtensionStorage.h"

namespace orvio {

std::shared_ptr<JEXExtensionStorage> JEXExtensionStorage::shared() {
    static const auto instance = std::make_shared<JEXExtensionStorage>(nullptr, nullptr);
    return instance;
}

JEXExtensionStorage::JEXExtensionStorage(std::shared_ptr<foundation::KeyValueStore> standard,
                                         std::shared_ptr<foundation::KeyValueStore> appGroup,
                                         const std::string& appGroupId)
    : standard_(standard ? std::move(standard) : foundation::KeyValueStore::standard()),
      appGroup_(appGroup ? std::move(appGroup) : foundation::KeyValueStore::suite(appGroupId)) {}

std::string JEXExtensionStorage::apiBaseUrl() const {
    // The pointer can still be null after the constructor's fallback, when the group store could
    // not be opened.
    if (appGroup_) {
        if (auto stored = appGroup_->string(kAPIBaseUrlKey)) return *stored;
    }
    return kProductionAPIHost;
}

}  // namespace orvio
