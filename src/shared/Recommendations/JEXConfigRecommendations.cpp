// The configuration's recommendation loaders. Defined beside the loader, so that the configuration, which
// the loader reads, never includes it.
#include "shared/Config/JEXConfig.h"
#include "shared/Recommendations/RecommendationsService.h"

namespace orvio {

std::shared_ptr<RecommendationsService> JEXConfig::recommendationService(ChannelIDs channel) const {
    return recommendationService(recommendationsModuleId(channel));
}

std::shared_ptr<RecommendationsService> JEXConfig::recommendationService(CategoryIDs category) const {
    return recommendationService(recommendationsModuleId(category));
}

std::shared_ptr<RecommendationsService> JEXConfig::recommendationService(
    const std::optional<std::string>& moduleId) const {
    if (!moduleId) return nullptr;
    return std::make_shared<RecommendationsService>(*moduleId, RecommendationsService::kDefaultLimit,
                                                    std::const_pointer_cast<JEXConfig>(shared_from_this()));
}

}  // namespace orvio
