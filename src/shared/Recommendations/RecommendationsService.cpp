/*
 * Loads recommendations in two dependent requests: first the module for a user, then the catalogue
 * shows whose ids the module names. The service's settings come from one configuration, which also
 * supplies the address and key of the first request and the context of the second. Every outcome,
 * early failures included, goes through one closure that hands the result to the main queue. The
 * callbacks capture what they need and not the service itself, so the service may be released
 * while a load is under way.
 */
#include "shared/Recommendations/RecommendationsService.h"

#include "dispatch/Queue.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/recs/RecsContext.h"
#include "rest-kit/recs/V3/RecsModuleURIV3.h"
#include "rest-kit/recs/V3/RecsRequest.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Networking/UserAgentHeader.h"

namespace orvio {
namespace {

class OrvioRecsContext final : public restkit::RecsContext {
public:
    explicit OrvioRecsContext(std::shared_ptr<const JEXConfig> config) : config_(std::move(config)) {}
    // Must always give a URL. A missing, unparsable or hostless setting falls back to a name under
    // the reserved .invalid domain, which cannot resolve, so bad configuration ends as a failed
    // load and not as a null dereference.
    foundation::URL baseURL() const override {
        const std::string base = config_->environmentValue("recommendationsBaseUrl").value_or("");
        if (auto url = foundation::URL::parse(base); url && url->host()) return *url;
        return *foundation::URL::parse("https://recommendations.invalid/");
    }
    restkit::HeaderMap HTTPHeaderFields() const override { return userAgentHeader(*config_); }
    std::string apiKey() const override { return config_->environmentValue("recommendationsApiKey").value_or(""); }

private:
    std::shared_ptr<const JEXConfig> config_;
};

// Every failure has the same domain and code 1, so callers can tell them apart only by the
// description.
foundation::ErrorPtr failure(std::string message) {
    return foundation::Error::make("orvio.recommendations", 1,
                                   {{std::string(foundation::kLocalizedDescriptionKey), std::move(message)}});
}

}  // namespace

std::shared_ptr<RecommendationsService> RecommendationsService::forChannel(const std::shared_ptr<JEXConfig>& config,
                                                                           ChannelIDs channel) {
    // The lookup is by channel alone; the configuration is only passed on to the new loader.
    const auto moduleId = recommendationsModuleId(channel);
    return moduleId ? std::make_shared<RecommendationsService>(*moduleId, kDefaultLimit, config) : nullptr;
}

std::shared_ptr<RecommendationsService> RecommendationsService::forCategory(const std::shared_ptr<JEXConfig>& config,
                                                                            CategoryIDs category) {
    const auto moduleId = recommendationsModuleId(category);
    return moduleId ? std::make_shared<RecommendationsService>(*moduleId, kDefaultLimit, config) : nullptr;
}

// A null configuration means the shared one, so config_ can be used later without a check as long
// as the shared one exists.
RecommendationsService::RecommendationsService(std::string moduleId, std::int64_t limit,
                                               std::shared_ptr<JEXConfig> config)
    : moduleId_(std::move(moduleId)), limit_(limit), config_(config ? std::move(config) : JEXConfig::shared()) {}

void RecommendationsService::loadRecommendations(Completion completionHandler) {
    // The result is moved into the queued block because the completion runs after this frame has
    // returned. For a caller on the main queue, the completion therefore never runs inside
    // loadRecommendations.
    auto done = [completionHandler](core::Result<RecommendationsResult, foundation::ErrorPtr> result) {
        dispatch::Queue::main().async([completionHandler, result = std::move(result)] {
            if (completionHandler) completionHandler(result);
        });
    };

    // The id and its type must change together: a profile id is sent as SubprofileID, and only
    // without an active profile is the account's uid sent as AccountID.
    std::optional<std::string> userId = activeSubprofileUid();
    auto userType = restkit::RecsUserType::SubprofileID;
    if (!userId) {
        userId = GigyaUserContextProvider::current()->uid();
        userType = restkit::RecsUserType::AccountID;
    }
    if (!userId) return done(core::fail(failure("No user to recommend for")));

    auto recsContext = std::make_shared<const OrvioRecsContext>(config_);
    const restkit::RecsModuleURIV3 uri(
        moduleId_, restkit::RecsRequest::make(limit_, *userId, userType, std::nullopt, std::nullopt, std::nullopt));
    auto module = restkit::Resource<restkit::RecommendationModuleV3>::make(uri, *recsContext);
    if (!module) return done(core::fail(failure("The recommendations request could not be built")));

    // A local copy lets the callback capture the configuration without capturing this.
    auto config = config_;
    module->load(
        [done, config, recsContext](const core::Result<restkit::RecommendationModuleV3, restkit::LoaderError>& loaded) {
            if (!loaded) return done(core::fail(failure(loaded.error().localizedDescription())));
            std::vector<std::string> showIds;
            // Recommendations of other content types, and those without an id, are skipped
            // silently. For example, show 2001, article 42 and show 2002 leave the ids 2001 and
            // 2002.
            for (const auto& recommendation : loaded->recommendations) {
                const auto type = recommendation.contentType();
                if (type == restkit::RecsContentType::Show || type == restkit::RecsContentType::Program) {
                    if (auto id = recommendation.contentId()) showIds.push_back(*id);
                }
            }
            const OrvioAPIContext catalogue(std::nullopt, config);
            auto shows = restkit::Endpoint::shows(showIds, catalogue);
            if (!shows) return done(core::fail(failure("The recommended shows request could not be built")));
            // Copied because the loaded result is only borrowed from this callback, while the
            // shows arrive in a later one.
            auto module = *loaded;
            shows->load([done, module](const core::Result<std::vector<restkit::Show>, restkit::LoaderError>& result) {
                if (!result) return done(core::fail(failure(result.error().localizedDescription())));
                std::vector<restkit::MixedCollection::Item> items;
                for (const auto& show : *result) items.push_back(std::make_shared<const restkit::Show>(show));
                done(RecommendationsResult{module,
                                           restkit::MixedCollection(kCollectionTitle, std::nullopt, std::move(items))});
            });
        });
}

}  // namespace orvio
