// The device-link service under every fault the stand-in can make, on the link-code and status requests: failures
// typed, a status failure leaving the stored link alone (only a 404 means "not linked"), one completion off the
// main queue on the session's callback queue, and the login API key nowhere in an error text or a console line.
#include <gtest/gtest.h>

#include <string>

#include "device-link/LinkAccountService.h"
#include "device-link/StoredLink.h"
#include "device-link/TestSupport.h"
#include "net/Session.h"
#include "rest-kit/Core/FaultTestSupport.h"
#include "services/ServicesTestSupport.h"
#include "testing/FaultMatrix.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace devicelink {
namespace {

using testing_support::Fault;

using testing_support::FaultOutcome;

// A linked device asks for its status: a 404 is the answer "not linked" (stored); every failure keeps the link.
const FaultOutcome kStatusFaultRows[] = {
    {Fault::timeOut, "timed out"},           {Fault::heldThenReleased, "ok: linked"},
    {Fault::status401, "http 401"},          {Fault::status403, "http 403"},
    {Fault::status404, "ok: not linked"},    {Fault::status500, "http 500"},
    {Fault::malformedJSON, "undecodable"},   {Fault::truncatedBody, "undecodable"},
    {Fault::emptyBody, "undecodable"},       {Fault::wrongContentType, "undecodable"},
    {Fault::connectionDropped, "transport"},
};

// Runs the real service against a local server that is told to misbehave, one table row at a time.
// GoogleTest makes a new fixture object for each test, so the store is shared by the rows of one
// test but not between tests.
class LinkAccountFaultsTest : public testing_support::FaultMatrixTest {
protected:
    // Runs once, before the first test of the suite. The server is configured with the same key
    // that service() sends.
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.settings.values = {{"loginApiKey", testing::kDummyApiKey}};
        startServices(std::move(options));
    }

    // The base ends in "/login/latest", so "ctv/status" is requested at
    // "/login/latest/ctv/status", the path the fault rules must name. Each call gives a new
    // service on the same store, so link state carries over through the store alone.
    LinkAccountService service() const {
        auto base = testing::url(server().origin() + "/login/latest");
        return LinkAccountService(std::make_shared<LinkAccountRESTContext>(
                                      Environment::custom(base).restContext(testing::kDummyApiKey, "OrvioTV/1.0")),
                                  store);
    }

    template <class T>
    void runTable(const FaultOutcome (&rows)[11], const std::string& method, const std::string& path,
                  const std::function<void(const LinkAccountService&, LinkCompletion<T>)>& operation,
                  const std::function<std::string(const T&)>& describe,
                  const std::function<void(const FaultOutcome&)>& before = nullptr,
                  const std::function<void(const FaultOutcome&)>& after = nullptr) {
        using R = LinkResult<T>;
        // The before hook runs ahead of runRow, which is what receives the fault rule, so a hook
        // can make ordinary requests first. The after hook sees the store as the faulted request
        // left it.
        for (const auto& row : rows) {
            SCOPED_TRACE(path + ": " + testing_support::faultName(row.fault));
            if (before) before(row);
            const LinkAccountService link = service();
            const auto run = runRow<R>(
                row.fault, testing_support::faultRule(row.fault, method, path),
                [&](std::function<void(const R&)> done) { operation(link, done); },
                [] { return net::Session::shared()->callbackQueue().isCurrent() && !dispatch::isMainThread(); }, 30);
            EXPECT_TRUE(run.onPromisedQueue) << "completion off the session's callback queue";
            const R* result = run.only();
            // Without a result there is nothing to describe, so the row ends here and its after
            // hook is skipped.
            if (!result) continue;
            // Successes and failures are reduced to one text each. In the status table a 404
            // arrives as a success and goes through describe ("ok: not linked"), while a 500
            // arrives as an error and goes through outcomeOf ("http 500").
            EXPECT_EQ(*result ? describe(**result) : restkit::testing::outcomeOf(result->error()), row.outcome);
            // A success has no error text, so an empty one is passed and the log is what remains
            // to be searched for the key.
            expectNoSecret({testing::kDummyApiKey}, *result ? "" : restkit::testing::textsOf(result->error()), run.log);
            if (after) after(row);
        }
    }

    std::shared_ptr<foundation::KeyValueStore> store = foundation::KeyValueStore::inMemory();
};

// Asking for a code does not change the stored link, so this table needs no hooks.
TEST_F(LinkAccountFaultsTest, LinkCodeFaults) {
    runTable<LinkAccountCode>(
        testing_support::kLoaderFaultOutcomes, "POST", "/login/latest/ctv/link",
        [](const LinkAccountService& s, LinkCompletion<LinkAccountCode> done) {
            s.getLinkAccountCode(Product::Orvio, done);
        },
        [](const LinkAccountCode& code) {
            // A code of another length is put into the text, so the failed comparison shows it.
            return code.code.size() == 6 ? std::string("ok") : "bad code " + code.code;
        });
}

TEST_F(LinkAccountFaultsTest, StatusFaults) {
    // The service takes its device ID from this same store, so the control call below links the
    // very device whose status is then requested.
    const std::string device = deviceUUID(*store);
    testing_support::TempDir scratch;
    // Runs before each row because the 404 row stores "not linked"; without linking again, the
    // status500 row after it would start unlinked and its check would prove nothing.
    auto linkDevice = [&](const FaultOutcome&) {
        // Linked at the stand-in, and stored as linked by one clean status check.
        orvio::services::test::Client http(server().port(), server().certificatePem(), scratch.path());
        ASSERT_EQ(http.post("/_control/devices/" + device + "/link", "{}").status, 200);
        const LinkAccountService link = service();
        auto box = std::make_shared<testing::Box<LinkResult<LinkState>>>();
        link.checkState(Product::Orvio, [box](const LinkResult<LinkState>& r) { box->put(r); });
        ASSERT_TRUE(runUntil([&] { return box->count() == 1; }));
        ASSERT_TRUE(box->at(0).has_value());
        // checkState stores the state before it completes, so the link is already readable here.
        ASSERT_TRUE(link.linkState().isLinked());
    };
    // Reads through a new service, so the answer comes from the store. After status500 the link
    // set up by linkDevice must still be there; after status404 it must be gone.
    auto storedAsAnswered = [&](const FaultOutcome& row) {
        EXPECT_EQ(service().linkState().isLinked(), row.fault != Fault::status404)
            << "a failed status check changed the stored link";
    };
    runTable<LinkState>(
        kStatusFaultRows, "GET", "/login/latest/ctv/status",
        [](const LinkAccountService& s, LinkCompletion<LinkState> done) { s.checkState(Product::Orvio, done); },
        [](const LinkState& state) { return state.isLinked() ? std::string("ok: linked") : "ok: not linked"; },
        linkDevice, storedAsAnswered);
}

}  // namespace
}  // namespace devicelink
