// The catalogue client under every fault the stand-in can make: a page and a show, each failure typed as its
// callers tell them apart, delivered once on the session's callback queue, and nothing hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Session.h"
#include "rest-kit/Core/FaultTestSupport.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/orvio/Endpoints/Endpoint.h"
#include "testing/FaultMatrix.h"

namespace restkit {
namespace {

using testing_support::Fault;

// The base address is a constructor argument because the server's origin is read only once the
// services run.
class CatalogueFaultContext final : public Context {
public:
    explicit CatalogueFaultContext(std::string base) : base_(std::move(base)) {}
    foundation::URL baseURL() const override { return testing::url(base_); }

private:
    std::string base_;
};

class CatalogueFaultsTest : public testing_support::FaultMatrixTest {
protected:
    static void SetUpTestSuite() { startServices({}); }

    // Runs one endpoint through each row of the shared fault table. The path is the full server
    // path that the fault rule matches, such as "/catalogue/v3/home", while the endpoint adds only
    // "v3/home" to the context's base.
    template <class T>
    void runTable(const std::string& path, const std::function<std::optional<Resource<T>>(const Context&)>& make) {
        using R = core::Result<T, LoaderError>;
        const CatalogueFaultContext context(server().origin() + "/catalogue/");
        for (const auto& row : testing_support::kLoaderFaultOutcomes) {
            SCOPED_TRACE(std::string(path) + ": " + testing_support::faultName(row.fault));
            // Each row makes its own resource, so no loader state carries over from the fault
            // before it.
            auto resource = make(context);
            ASSERT_TRUE(resource);
            const auto run = runRow<R>(
                row.fault, testing_support::faultRule(row.fault, "GET", path),
                [&](std::function<void(const R&)> done) { resource->load(done); },
                [] { return net::Session::shared()->callbackQueue().isCurrent(); }, context.requestTimeout());
            EXPECT_TRUE(run.onPromisedQueue) << "completion off the session's callback queue";
            // Without a result to read, this row ends here and the loop goes on to the next fault.
            const R* result = run.only();
            if (!result) continue;
            // Success and failure are both reduced to a word, so one column of the table can hold
            // either.
            EXPECT_EQ(*result ? std::string("ok") : testing::outcomeOf(result->error()), row.outcome);
            EXPECT_FALSE(resource->isBusy()) << "the loader takes no further load";
        }
    }
};

TEST_F(CatalogueFaultsTest, PageFaults) {
    // The request also carries "livestreams=all"; the rule is given the path alone.
    runTable<Category>("/catalogue/v3/home", [](const Context& c) { return Endpoint::home(APIVersion::V3, true, c); });
}

TEST_F(CatalogueFaultsTest, ShowFaults) {
    runTable<Show>("/catalogue/v2/show/harbour-lights", [](const Context& c) {
        return Endpoint::show("harbour-lights", std::nullopt, std::nullopt, true, std::nullopt, c);
    });
}

}  // namespace
}  // namespace restkit
