// The user-data client under every fault the stand-in can make, on the token request and on the progress and
// watchlist requests after it: each failure typed as the client's callers tell them apart (a refused token is
// "re-consent required", any other token failure "no token", a data failure "general"), delivered once on the
// networking callback queue, and no token in an error text or a console line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Session.h"
#include "rest-kit/Core/FaultTestSupport.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/kolvo/KolvoTestSupport.h"
#include "testing/FaultMatrix.h"

namespace restkit::kolvo_test {
namespace {

using testing_support::Fault;

struct KolvoFaultRow {
    Fault fault;
    const char* outcome;
};

std::string kolvoOutcome(const KolvoError& error) {
    if (const auto* noToken = error.as<KolvoError::NoAuthToken>()) {
        return "no token: " + testing::outcomeOf(noToken->authError);
    }
    if (error.as<KolvoError::AccountReconsentRequired>()) return "reconsent";
    if (const LoaderError* loader = error.wrappedLoaderError()) return "general: " + testing::outcomeOf(*loader);
    return "other: " + error.errorDescription();
}

std::string kolvoTexts(const KolvoError& error) {
    std::string texts = error.errorDescription();
    if (const auto* noToken = error.as<KolvoError::NoAuthToken>()) texts += "\n" + testing::textsOf(noToken->authError);
    if (const LoaderError* loader = error.wrappedLoaderError()) texts += "\n" + testing::textsOf(*loader);
    return texts;
}

// The token request: a 401 means the account must consent again; any other failure leaves no token. On the
// publisher path (the profile list) a body that does not decode is a server error with the decoding error inside.
const KolvoFaultRow kTokenFaultRows[] = {
    {Fault::timeOut, "no token: timed out"},
    {Fault::heldThenReleased, "ok"},
    {Fault::status401, "reconsent"},
    {Fault::status403, "no token: http 403"},
    {Fault::status404, "no token: http 404"},
    {Fault::status500, "no token: http 500"},
    {Fault::malformedJSON, "no token: server: undecodable"},
    {Fault::truncatedBody, "no token: server: undecodable"},
    {Fault::emptyBody, "no token: server: undecodable"},
    {Fault::wrongContentType, "no token: server: undecodable"},
    {Fault::connectionDropped, "no token: transport"},
};

// A data request with a live token: every failure is a general one (a 401 on data is not a re-consent).
const KolvoFaultRow kDataFaultRows[] = {
    {Fault::timeOut, "general: timed out"},           {Fault::heldThenReleased, "ok"},
    {Fault::status401, "general: http 401"},          {Fault::status403, "general: http 403"},
    {Fault::status404, "general: http 404"},          {Fault::status500, "general: http 500"},
    {Fault::malformedJSON, "general: undecodable"},   {Fault::truncatedBody, "general: undecodable"},
    {Fault::emptyBody, "general: undecodable"},       {Fault::wrongContentType, "general: undecodable"},
    {Fault::connectionDropped, "general: transport"},
};

class KolvoFaultsTest : public testing_support::FaultMatrixTest {
protected:
    static void SetUpTestSuite() { startServices({}); }
    void SetUp() override {
        FaultMatrixTest::SetUp();
        Kolvo::shared().clearAuth();
    }
    void TearDown() override {
        settle();
        Kolvo::shared().clearAuth();
        FaultMatrixTest::TearDown();
    }

    std::shared_ptr<const TestKolvoContext> context() const {
        return std::make_shared<const TestKolvoContext>("acct-family", server().origin() + "/kolvo/");
    }

    /// A live token first (unless `tokenFirst` is false), then each row with the fault on `method path`.
    template <class T>
    void runTable(const KolvoFaultRow (&rows)[11], const std::string& method, const std::string& path, bool tokenFirst,
                  const std::function<void(Kolvo::Completion<T>)>& operation) {
        using R = core::Result<T, KolvoError>;
        for (const auto& row : rows) {
            SCOPED_TRACE(path + ": " + testing_support::faultName(row.fault));
            Kolvo::shared().clearAuth();
            if (tokenFirst) {
                auto box = std::make_shared<testing::Box<R>>();
                operation([box](const R& r) { box->put(r); });
                ASSERT_TRUE(runUntil([&] { return box->count() == 1; }));
                ASSERT_TRUE(box->at(0).has_value()) << box->at(0).error().errorDescription();
                ASSERT_TRUE(Kolvo::shared().auth());
            }
            std::vector<std::string> tokensBefore;
            if (const auto auth = Kolvo::shared().auth()) tokensBefore = {auth->accessToken, auth->refreshToken};
            const auto run = runRow<R>(
                row.fault, testing_support::faultRule(row.fault, method, path),
                [&](std::function<void(const R&)> done) { operation(done); },
                [] { return net::Session::shared()->callbackQueue().isCurrent(); }, context()->requestTimeout());
            EXPECT_TRUE(run.onPromisedQueue) << "completion off the networking callback queue";
            const R* result = run.only();
            if (!result) continue;
            EXPECT_EQ(*result ? std::string("ok") : kolvoOutcome(result->error()), row.outcome);
            // The tokens of the record, kept or renewed, show nowhere.
            std::vector<std::string> secrets = tokensBefore;
            if (const auto auth = Kolvo::shared().auth()) {
                secrets.push_back(auth->accessToken);
                secrets.push_back(auth->refreshToken);
            }
            expectNoSecret(secrets, *result ? std::string() : kolvoTexts(result->error()), run.log);
        }
    }
};

TEST_F(KolvoFaultsTest, TokenFaults) {
    // The profile list asks for its token without blocking a thread (the other operations wait for the refresh on
    // a pool thread, which the virtual clock's settling cannot tell from work that never ends).
    const auto c = context();
    runTable<std::vector<Subprofile>>(
        kTokenFaultRows, "GET", "/kolvo/v2/token", false,
        [c](Kolvo::Completion<std::vector<Subprofile>> done) { Kolvo::shared().getSubprofiles(c, false, true, done); });
}

TEST_F(KolvoFaultsTest, ProgressFaults) {
    const auto c = context();
    runTable<std::vector<HistoryData>>(kDataFaultRows, "PATCH", "/kolvo/v2/history/show/1001/video/HRBL0103/progress",
                                       true, [c](Kolvo::HistoryCompletion done) {
                                           Kolvo::shared().updateVideoProgress(c, 1001, "HRBL0103", 60, false, done);
                                       });
}

TEST_F(KolvoFaultsTest, WatchlistFaults) {
    const auto c = context();
    runTable<std::vector<SavedData>>(
        kDataFaultRows, "GET", "/kolvo/v2/saved/watchlist/show", true,
        [c](Kolvo::SavedCompletion done) { Kolvo::shared().listWatchlistShowIds(c, done); });
}

}  // namespace
}  // namespace restkit::kolvo_test
