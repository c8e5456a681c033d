/*
 * Supplies the identifiers that analytics may use: a fixed all-zero UUID, or the vendor identifier
 * with that UUID as its fallback.
 */
#include "shared/AnalyticsCompliance/IdentifierSuppression.h"

#include "foundation/ProcessInfo.h"

namespace orvio {

std::string suppressedAdvertisingIdentifier() {
    return std::string(kZeroUUID);
}

std::string trackerUserUUID(const std::optional<std::string>& vendorIdentifier) {
    // Absent and empty are treated alike, so callers never receive an empty id.
    if (!vendorIdentifier || vendorIdentifier->empty()) return std::string(kZeroUUID);
    return *vendorIdentifier;
}

std::function<std::optional<std::string>()> trackerUserIdProvider() {
    // Captures nothing and asks the process on every call, so a later change of device identity is
    // picked up.
    return []() -> std::optional<std::string> {
        return trackerUserUUID(foundation::ProcessInfo::processInfo()->vendorIdentifier());
    };
}

}  // namespace orvio
