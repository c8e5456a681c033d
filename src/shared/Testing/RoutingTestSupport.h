#pragma once
// Shared by the routing and play-check tests: a resolver over a test configuration, profiles and referrers, and
// catalogue answers.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Content/LinkReferrer.h"
#include "core/ScopedOverride.h"
#include "dispatch/Activity.h"
#include "net/FakeSession.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/MainLoopTest.h"

namespace orvio::testing {

/// The resolver as an adopter with its own configuration (catalogue at https://catalogue.orvio.example).
using TestResolver = ConfiguredScreenTypeResolver;

inline constexpr const char* kCatalogue = "https://catalogue.orvio.example/";

/// The virtual clock, the fake URL session and a resolver over a test configuration.
class RoutingFixture : public testing_support::MainLoopTest {
protected:
    using Answer = net::FakeSession::Answer;

    void SetUp() override {
        MainLoopTest::SetUp();
        fake = net::FakeSession::make();
        sessionOverride_.emplace(net::Session::overrideSharedForTest(fake));
        resolver = std::make_unique<TestResolver>(fixture.make(/*unitTestHost=*/true));
    }
    void TearDown() override {
        dispatch::expireTimedWaitsAtOnce(false);
        settle();
        sessionOverride_.reset();
        MainLoopTest::TearDown();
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

    ConfigFixture fixture;
    std::shared_ptr<net::FakeSession> fake;
    std::unique_ptr<TestResolver> resolver;

private:
    std::optional<core::ScopedOverride<net::Session>> sessionOverride_;
};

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
