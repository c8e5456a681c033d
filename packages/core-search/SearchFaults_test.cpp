// The search service under every fault the hosted-search stand-in can make: each failure passed on as the client's
// error (an HTTP status keeps its status, an unreadable answer is a bad server response), one completion on the
// main queue, and the search key nowhere in an error text or a console line.
#include <gtest/gtest.h>

#include <string>

#include "core-search/JEXAlgoliaSearchService.h"
#include "foundation/URLError.h"
#include "hostedsearch/RestBackend.h"
#include "net/Session.h"
#include "testing/FaultMatrix.h"

namespace coresearch {
namespace {

using testing_support::Fault;

const SearchAccount kFaultSearchAccount{"LOCALAPP01", "0123456789abcdef0123456789abcdef"};

// Carries no data, because these tests look only at how many models come back.
struct FaultHits {};
using FaultSearchService = JEXAlgoliaSearchService<FaultHits>;
using FaultSearchResult = core::Result<FaultSearchService::Page, CoreSearchError>;

// Reduces an error to a short label that the table can hold. General errors show their message.
// For the rest the domain decides: HTTP errors keep their code, so status 401 gives "http 401",
// while URL errors have labels of their own only for a time-out and a bad answer, and the others
// become "transport". An unexpected domain is spelled out, so that a failed comparison shows what
// arrived.
std::string searchOutcome(const CoreSearchError& error) {
    if (error.kind() == CoreSearchError::Kind::general) return "general: " + error.message();
    const auto& e = error.error();
    if (!e) return "server: none";
    if (e->domain() == hostedsearch::kHTTPErrorDomain) return "http " + std::to_string(e->code());
    if (e->domain() == foundation::kURLErrorDomain) {
        switch (static_cast<foundation::URLErrorCode>(e->code())) {
            case foundation::URLErrorCode::TimedOut:
                return "timed out";
            case foundation::URLErrorCode::BadServerResponse:
                return "bad answer";
            default:
                return "transport";
        }
    }
    return "other: " + e->domain() + " " + std::to_string(e->code());
}

struct SearchFaultRow {
    Fault fault;
    const char* outcome;
};

// heldThenReleased is the one row whose search must end in a page; no error can match it, since
// searchOutcome never returns "ok". The four unusable bodies share one label.
const SearchFaultRow kSearchFaultRows[] = {
    {Fault::timeOut, "timed out"},           {Fault::heldThenReleased, "ok"},         {Fault::status401, "http 401"},
    {Fault::status403, "http 403"},          {Fault::status404, "http 404"},          {Fault::status500, "http 500"},
    {Fault::malformedJSON, "bad answer"},    {Fault::truncatedBody, "bad answer"},    {Fault::emptyBody, "bad answer"},
    {Fault::wrongContentType, "bad answer"}, {Fault::connectionDropped, "transport"},
};

class SearchFaultsTest : public testing_support::FaultMatrixTest {
protected:
    // Runs once for the whole suite. The settings hold the same account that the test passes to
    // the service, so the key looked for in the log is the key in use.
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.settings.values = {{"searchApplicationId", kFaultSearchAccount.applicationId},
                                   {"searchApiKey", kFaultSearchAccount.apiKey}};
        startServices(std::move(options));
    }
    void SetUp() override {
        FaultMatrixTest::SetUp();
        hostedsearch::Insights::resetForTesting();
        session_ = net::Session::make();
        // Held in an optional because the backend needs the server's address and the session,
        // which are at hand only from this point in SetUp.
        installed_.emplace(hostedsearch::Backend::overrideSharedForTest(
            hostedsearch::RestBackend::make({.searchBaseUrl = foundation::URL::parse(server().origin() + "/search"),
                                             .insightsBaseUrl = foundation::URL::parse(server().origin() + "/insights"),
                                             .session = session_})));
    }
    void TearDown() override {
        // The order matters: outstanding work finishes while the backend is still installed, then
        // the override is removed, and only then is the session it used invalidated. The base
        // fixture goes last.
        settle();
        installed_.reset();
        hostedsearch::Insights::resetForTesting();
        session_->finishTasksAndInvalidate();
        FaultMatrixTest::TearDown();
    }

    std::shared_ptr<net::Session> session_;
    std::optional<core::ScopedOverride<hostedsearch::Backend>> installed_;
};

TEST_F(SearchFaultsTest, QueryFaults) {
    for (const auto& row : kSearchFaultRows) {
        SCOPED_TRACE(testing_support::faultName(row.fault));
        // Each row gets a service, and with it an engine, of its own, so no pending search carries
        // over from the row before. The channel function returns none, which leaves docType as the
        // only condition.
        FaultSearchService service(
            kFaultSearchAccount, [] { return std::optional<std::string>(); },
            {.itemsPerPage = 40, .facets = {JEXAlgoliaSearchFacet::docTypeProgram()}, .negateFacets = {}},
            [](const SearchSuccess& success) { return std::vector<FaultHits>(success.results.size()); });
        // Done before runRow, so that this write is no longer under way when the row's fault is
        // set up.
        settle();  // the index setting the service writes when it is made
        const auto run = runRow<FaultSearchResult>(
            row.fault, testing_support::faultRule(row.fault, "POST", "/search/1/indexes/"),
            [&](std::function<void(const FaultSearchResult&)> done) {
                // The wrapper copies done, because the completion may run after this lambda has
                // returned.
                service.search("harbour", 0, [done](FaultSearchResult r) { done(r); });
            },
            [] { return dispatch::isMainThread(); }, session_->configuration().timeoutIntervalForRequest);
        EXPECT_TRUE(run.onPromisedQueue) << "completion off the main queue";
        const FaultSearchResult* result = run.only();
        // Without a result there is nothing more to compare, so the loop goes on with the next
        // fault.
        if (!result) continue;
        if (*result) {
            EXPECT_EQ("ok", row.outcome);
            // The factory makes one model for each hit, so this requires that at least one hit got
            // through.
            EXPECT_FALSE((*result)->models.empty());
        } else {
            EXPECT_EQ(searchOutcome(result->error()), row.outcome);
        }
        // Runs for success and failure alike: a successful row has no error text, but its log is
        // still searched for the key.
        expectNoSecret({kFaultSearchAccount.apiKey}, *result ? "" : result->error().describe(), run.log);
    }
}

}  // namespace
}  // namespace coresearch
