#pragma once
// Shared by the routing and play-check tests: a resolver over a test configuration, profiles and referrers, and
// catalogue answers.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Content/LinkReferrer.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Routing/JEXScreenTypeResolver.h"

namespace orvio::testing {

/// The resolver as an adopter with its own configuration (catalogue at https://catalogue.orvio.example).
class TestResolver final : public JEXScreenTypeResolver {
public:
    explicit TestResolver(std::shared_ptr<JEXConfig> config) : config_(std::move(config)) {}
    std::shared_ptr<JEXConfig> jexConfig() const override { return config_; }

private:
    std::shared_ptr<JEXConfig> config_;
};

inline constexpr const char* kCatalogue = "https://catalogue.orvio.example/";

inline analytics::LinkReferrer referrer(const std::string& contentId = "show-1") {
    using namespace analytics;
    return LinkReferrer(MediaType::Show, contentId, ContentSource::Orvio, 3, "Featured", "mod-1", std::nullopt,
                        std::nullopt, std::nullopt, 1, std::nullopt);
}

inline restkit::Subprofile profile(const std::string& uid, std::optional<bool> isChild,
                                   std::optional<std::string> channelFilter = std::nullopt) {
    restkit::DatasetContainer container;
    container.uid = uid;
    container.datasetNamespace = "profile";
    if (isChild) container.dataset["isChild"] = *isChild;
    if (channelFilter) container.dataset["channelFilter"] = *channelFilter;
    return *restkit::Subprofile::make(std::move(container));
}

}  // namespace orvio::testing
