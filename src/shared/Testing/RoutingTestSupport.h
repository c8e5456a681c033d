#pragma once
// Shared by the routing and play-check tests: a resolver over a test configuration, profiles and referrers, and
// catalogue answers.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Content/LinkReferrer.h"
#include "dispatch/Activity.h"
#include "net/FakeSession.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Testing/AppTest.h"

namespace orvio::testing {

/// The resolver as an adopter with its own configuration (catalogue at https://catalogue.orvio.example).
using TestResolver = ConfiguredScreenTypeResolver;

inline constexpr const char* kCatalogue = "https://catalogue.orvio.example/";

/// The app test fixture with a resolver over a test configuration (with remote configuration).
class RoutingFixture : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resolver = std::make_unique<TestResolver>(fixture.make({.unitTestHost = true, .withRemote = true}));
    }
    void TearDown() override {
        dispatch::expireTimedWaitsAtOnce(false);
        settle();
        resolver.reset();
        AppTest::TearDown();
    }

    /// Answers the catalogue requests whose path starts with `pathPrefix`.
    void routeCatalogue(const std::string& pathPrefix, Answer answer) {
        fake->route(
            [pathPrefix](const foundation::URLRequest& r) {
                return r.url().absoluteString().starts_with(kCatalogue + pathPrefix);
            },
            std::move(answer));
    }
    /// The catalogue paths requested, with their queries (other URLs whole).
    std::vector<std::string> requested() const {
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) {
            std::string text = r.url().absoluteString();
            out.push_back(text.starts_with(kCatalogue) ? text.substr(std::strlen(kCatalogue)) : text);
        }
        return out;
    }

    ConfigFixture& fixture = configFixture;
    std::unique_ptr<TestResolver> resolver;
};

inline analytics::LinkReferrer referrer(const std::string& contentId = "show-1") {
    using namespace analytics;
    return LinkReferrer(MediaType::Show, contentId, ContentSource::Orvio, 3, "Featured", "mod-1", std::nullopt,
                        std::nullopt, std::nullopt, 1, std::nullopt);
}

inline restkit::Subprofile flaggedProfile(const std::string& uid, std::optional<bool> isChild,
                                          std::optional<std::string> channelFilter = std::nullopt) {
    restkit::DatasetContainer container;
    container.uid = uid;
    container.datasetNamespace = "profile";
    if (isChild) container.dataset["isChild"] = *isChild;
    if (channelFilter) container.dataset["channelFilter"] = *channelFilter;
    return *restkit::Subprofile::make(std::move(container));
}

}  // namespace orvio::testing
