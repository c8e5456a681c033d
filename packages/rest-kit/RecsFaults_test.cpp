// The recommendations client under every fault the stand-in can make: each failure typed as its callers tell them
// apart (the app then shows no Recommended rail), one completion on the session's callback queue, and the API key
// (a query item) nowhere in an error text or a console line.
#include <gtest/gtest.h>

#include <string>

#include "net/Session.h"
#include "rest-kit/Core/FaultTestSupport.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/recs/RecsContext.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "rest-kit/recs/V3/RecsModuleURIV3.h"
#include "testing/FaultMatrix.h"

namespace restkit {
namespace {

using testing_support::Fault;

constexpr const char* kFaultRecsKey = "fault-matrix-recs-key";
constexpr const char* kFaultModule = "5f2c8e1a9b7d4c3e6a10";

class FaultRecsContext final : public RecsContext {
public:
    explicit FaultRecsContext(std::string base) : base_(std::move(base)) {}
    foundation::URL baseURL() const override { return testing::url(base_); }
    std::string apiKey() const override { return kFaultRecsKey; }

private:
    std::string base_;
};

class RecsFaultsTest : public testing_support::FaultMatrixTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.settings.values = {{"recommendationsApiKey", kFaultRecsKey}};
        startServices(std::move(options));
    }
};

TEST_F(RecsFaultsTest, ModuleFaults) {
    using R = core::Result<RecommendationModuleV3, LoaderError>;
    const FaultRecsContext context(server().origin() + "/recs/");
    for (const auto& row : testing_support::kLoaderFaultOutcomes) {
        SCOPED_TRACE(testing_support::faultName(row.fault));
        auto resource = Resource<RecommendationModuleV3>::make(
            RecsModuleURIV3(
                kFaultModule,
                RecsRequest::make(8, "p-robin", RecsUserType::SubprofileID, std::nullopt, std::nullopt, std::nullopt),
                false),
            context);
        ASSERT_TRUE(resource);
        const auto run = runRow<R>(
            row.fault, testing_support::faultRule(row.fault, "POST", std::string("/recs/api/v3/recommendation/")),
            [&](std::function<void(const R&)> done) { resource->load(done); },
            [] { return net::Session::shared()->callbackQueue().isCurrent(); }, context.requestTimeout());
        EXPECT_TRUE(run.onPromisedQueue) << "completion off the session's callback queue";
        const R* result = run.only();
        if (!result) continue;
        EXPECT_EQ(*result ? std::string("ok") : testing::outcomeOf(result->error()), row.outcome);
        expectNoSecret({kFaultRecsKey}, *result ? "" : testing::textsOf(result->error()), run.log);
    }
}

}  // namespace
}  // namespace restkit
