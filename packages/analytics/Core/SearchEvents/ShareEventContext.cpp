/*
 * Builds a share's two-entry dictionary, family name and destination, and keeps the destination
 * even when it is empty.
 */
#include "analytics/Core/SearchEvents/ShareEventContext.h"

namespace analytics {

ContextDict ShareEventContext::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(sharedToKey, ContextValue::text(sharedTo_));
    return dict;
}

}  // namespace analytics
