#pragma once
// The analytics context of one media event of the player: the flat dictionary keyed by the media context keys
// (what the audience-measurement reporter receives) and the typed record (what goes on the analytics bus; built
// by the player it is always a `MediaEventInfo`).
#include <memory>

#include "analytics/Core/Context/AnalyticEventContext.h"
#include "analytics/Core/Context/ContextValue.h"

namespace orvio {

struct MediaAnalyticsData {
    analytics::ContextDict dictionary;  ///< the pair's `default` member
    std::shared_ptr<const analytics::AnalyticEventContextProtocol> jexAnalyticsContext;
};

}  // namespace orvio
