#pragma once
#include <cstdint>
#include <string>

#include "core-search/Hit.h"

namespace coresearch {

/// Reports a viewer's click on a hit to the service's click insights.
class ClickInsightsProvider {
public:
    virtual ~ClickInsightsProvider() = default;
    virtual void sendClikedEvent(const std::string& eventName, const Hit& algoliaHit, std::int64_t atPosition,
                                 const std::string& searchQueryId) = 0;
};

}  // namespace coresearch
