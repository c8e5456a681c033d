#include "shared/AnalyticsCompliance/IdentifierSuppression.h"

#include "foundation/ProcessInfo.h"
#include "tracker/Tracker.h"

namespace orvio {

std::string suppressedAdvertisingIdentifier() {
    return std::string(kZeroUUID);
}

std::string trackerUserUUID(const std::optional<std::string>& vendorIdentifier) {
    if (!vendorIdentifier || vendorIdentifier->empty()) return std::string(kZeroUUID);
    return *vendorIdentifier;
}

void installIdentifierSuppression() {
    tracker::Tracker::setUserIdProvider([]() -> std::optional<std::string> {
        return trackerUserUUID(foundation::ProcessInfo::processInfo()->vendorIdentifier());
    });
}

}  // namespace orvio
