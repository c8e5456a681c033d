#pragma once
// The loader of one recommendations module: asks the recommendations API for the module (for the active profile,
// or the linked account when no profile is active), then loads the recommended shows from the catalogue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Config/CategoryIDs.h"
#include "shared/Config/ChannelIDs.h"

namespace orvio {

class JEXConfig;

struct RecommendationsResult {
    std::optional<restkit::RecommendationModuleV3> module;
    /// Titled "Recommended", the shows in the module's order.
    restkit::MixedCollection collection;
};

class RecommendationsServiceProtocol {
public:
    using Completion = std::function<void(const core::Result<RecommendationsResult, foundation::ErrorPtr>&)>;
    virtual ~RecommendationsServiceProtocol() = default;
    /// Calls the completion once, on the main queue.
    virtual void loadRecommendations(Completion completionHandler) = 0;
};

class RecommendationsService final : public RecommendationsServiceProtocol,
                                     public std::enable_shared_from_this<RecommendationsService> {
public:
    static constexpr std::int64_t kDefaultLimit = 8;
    static constexpr const char* kCollectionTitle = "Recommended";

    explicit RecommendationsService(std::string moduleId, std::int64_t limit = kDefaultLimit,
                                    std::shared_ptr<JEXConfig> config = nullptr);

    /// A new loader for the channel's or the category's module in `config` (limit 8); none when it has none.
    static std::shared_ptr<RecommendationsService> forChannel(const std::shared_ptr<JEXConfig>& config,
                                                              ChannelIDs channel);
    static std::shared_ptr<RecommendationsService> forCategory(const std::shared_ptr<JEXConfig>& config,
                                                               CategoryIDs category);

    const std::string& moduleId() const { return moduleId_; }
    std::int64_t limit() const { return limit_; }

    void loadRecommendations(Completion completionHandler) override;

private:
    std::string moduleId_;
    std::int64_t limit_;
    std::shared_ptr<JEXConfig> config_;
};

}  // namespace orvio
