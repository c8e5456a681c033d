#include "analytics/Core/Bus/AnalyticsEmitter.h"

#include <string>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "foundation/NotificationCenter.h"

namespace analytics {

void AnalyticsEmitter::emit(std::string_view eventName, const ContextDict& eventContextInfo) const {
    foundation::NotificationCenter::defaultCenter()->post(std::string(eventName), {}, eventContextInfo);
    AnalyticsLastContextHolder::sharedInstance()->updateLastEmittedContext(eventContextInfo);
}

}  // namespace analytics
