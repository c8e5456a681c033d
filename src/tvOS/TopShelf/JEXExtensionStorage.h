#pragma once
// The Top Shelf extension's window on the application-group store it shares with the app: the catalogue API host
// (without scheme) under "orvio-api-base-url", else the production host. Neither the extension nor the app writes
// the key; the value is read afresh on every call. Safe from any thread.
#include <memory>
#include <string>

#include "foundation/KeyValueStore.h"

namespace orvio {

class JEXExtensionStorage {
public:
    /// The shared configuration group (the app's storage uses the same one).
    static constexpr const char* kAppGroupId = "group.org.example.orvio.config";
    /// The production catalogue API host, without scheme.
    static constexpr const char* kProductionAPIHost = "catalogue.orvio.example";
    static constexpr const char* kAPIBaseUrlKey = "orvio-api-base-url";

    /// The process-wide instance over the standard store and the group store of `kAppGroupId`, made on first use.
    static std::shared_ptr<JEXExtensionStorage> shared();

    /// Null stores stand for the process's standard store and the group store opened with `appGroupId`.
    JEXExtensionStorage(std::shared_ptr<foundation::KeyValueStore> standard,
                        std::shared_ptr<foundation::KeyValueStore> appGroup,
                        const std::string& appGroupId = kAppGroupId);

    /// The stored text unchanged (an empty text included); the production host when the key holds no text or no
    /// group store could be had.
    std::string apiBaseUrl() const;

private:
    std::shared_ptr<foundation::KeyValueStore> standard_;
    std::shared_ptr<foundation::KeyValueStore> appGroup_;
};

}  // namespace orvio
