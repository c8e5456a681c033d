#pragma once
// Key texts of the user-event vocabulary that other families write into their dictionaries: the trace id, the
// value of an interacted element, and the user's preferred (weather) location.
#include <string_view>

#include "analytics/Core/Context/AnalyticEventContext.h"

namespace analytics {

struct UserEventContext {
    static constexpr std::string_view traceIDKey = analytics::traceIDKey;
    static constexpr std::string_view eventValue = "UserEventValue";
    static constexpr std::string_view preferredLocationKey = "UserPreferredLocation";
    static constexpr std::string_view preferredWeatherLocationKey = "UserPreferredWeatherLocation";
};

}  // namespace analytics
