// The device-link service against the local stand-in services over HTTPS on loopback: the whole story of a link.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "device-link/LinkAccountService.h"
#include "device-link/StoredLink.h"
#include "device-link/TestSupport.h"
#include "json/Parse.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "services/ServicesTestSupport.h"
#include "testing/LocalServices.h"
#include "testing/TestPaths.h"

namespace devicelink {
namespace {

using testing::Box;

// The server's clock stands still at this moment, so a date it hands out can be compared exactly
// instead of within a tolerance.
constexpr double kServerNow = 1714550400.0;  // 2024-05-01 08:00:00 UTC

// One server serves the whole suite, while the store belongs to the fixture object, which
// GoogleTest makes anew for each test. A test therefore starts with no device identifier and no
// link state on the client side, and the server side is reset in SetUp.
class LinkIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        scratch_ = new testing_support::TempDir();
        orvio::services::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.seed = 7;
        options.clock = [] { return kServerNow; };
        options.settings.values = {{"loginApiKey", testing::kDummyApiKey}};
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    // GoogleTest runs this after the last test of the suite. The server and the directory are
    // static and outlive each fixture object, so they are released here and not in a destructor.
    static void TearDownTestSuite() {
        server_.reset();
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override {
        MainLoopTest::SetUp();
        // Asserted here as well, because the next line and control() go through the pointer.
        ASSERT_NE(server_, nullptr);
        // The server outlives the test before this one. The exact request count at the end of the
        // link story holds only if no earlier request is still on record.
        server_->control().reset();
    }

    // Each call makes a new service over the same store. The identifier and link state therefore
    // carry over between calls, also to a service made with another API key, and that lets a test
    // fail a request with a wrong key and then look at the state through a good one.
    LinkAccountService service(const std::string& apiKey = testing::kDummyApiKey) {
        auto base = testing::url(server_->origin() + "/login/latest");
        return LinkAccountService(
            std::make_shared<LinkAccountRESTContext>(Environment::custom(base).restContext(apiKey, "OrvioTV/1.0")),
            store);
    }
    orvio::services::test::Client control() {
        return orvio::services::test::Client(server_->port(), server_->certificatePem(), scratch_->path());
    }

    // Starts an operation and waits up to 20 seconds for its completion. The callback holds its
    // own share of the box, so a completion that comes after the wait has given up still writes to
    // live memory. A timeout is recorded by the expectation and then returned as a failure, since
    // an ASSERT cannot be used in a function that returns a value and the empty box has no first
    // result to read.
    template <class T, class Start>
    LinkResult<T> run(Start start) {
        auto box = std::make_shared<Box<LinkResult<T>>>();
        start([box](const LinkResult<T>& result) { box->put(result); });
        EXPECT_TRUE(runUntil([&] { return box->count() > 0; }, std::chrono::seconds(20)));
        EXPECT_FALSE(box->anyOnMain());
        return box->count() ? box->at(0)
                            : LinkResult<T>(core::fail(restkit::LoaderError(restkit::LoaderError::UnknowError{})));
    }
    LinkResult<LinkState> checkState(const LinkAccountService& s) {
        return run<LinkState>([&](auto done) { s.checkState(Product::Orvio, done); });
    }

    // Not static, unlike the server: this is what gives each test a device of its own.
    std::shared_ptr<foundation::KeyValueStore> store = foundation::KeyValueStore::inMemory();
    static inline testing_support::LocalServicesPtr server_;
    static inline testing_support::TempDir* scratch_ = nullptr;
};

// The steps build on one another and cannot be reordered: the code request stores the device
// identifier, the control post links that code, and the consent and unlink steps need the linked
// state that the status check stored.
TEST_F(LinkIntegrationTest, CodeLinkStatusConsentUnlink) {
    const LinkAccountService link = service();

    // A code for this device.
    auto code = run<LinkAccountCode>([&](auto done) { link.getLinkAccountCode(Product::Orvio, done); });
    ASSERT_TRUE(code.has_value()) << code.error().localizedDescription();
    // Six characters from A to Z and 2 to 9, so K7Q2XZ passes while a code with a 0 or 1 does not.
    // The value itself is not fixed by the test.
    EXPECT_TRUE(std::regex_match(code->code, std::regex("[A-Z2-9]{6}")));
    EXPECT_EQ(code->url, "127.0.0.1:" + std::to_string(server_->port()) + "/activate");
    // Five minutes after the fixed clock: 1714550400 + 300 = 1714550700, which is 08:05:00 UTC.
    EXPECT_EQ(code->expiryAt.timeIntervalSince1970(), kServerNow + 300);

    // Not linked yet: the 404 is a success.
    auto before = checkState(link);
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(before->isLinked());

    // A person links the code on the web, to an account whose consent is asked again.
    auto linked = control().post("/_control/link", R"({"code":")" + code->code + R"(","account":"acct-reconsent"})");
    ASSERT_EQ(linked.status, 200) << linked.body;
    // The code request has already made and stored the identifier, so the dereference is good, and
    // the server must have tied the code to that same device.
    EXPECT_EQ(orvio::services::test::text(linked.json(), "deviceId"), *storedDeviceUUID(*store));

    auto after = checkState(link);
    ASSERT_TRUE(after.has_value());
    ASSERT_TRUE(after->isLinked());
    // Read back from the store and not taken from the answer, so the checks below also cover the
    // round trip through the stored form. The state is kept in a local because the detail is
    // reached through a pointer it gives out.
    const LinkState stored = link.linkState();
    ASSERT_TRUE(stored.isLinked());
    const LinkedAccountDetail& detail = *stored.linkedAccountDetail();
    EXPECT_EQ(detail.UID, "acct-reconsent");
    EXPECT_EQ(detail.email, "sam@viewer.example");
    EXPECT_EQ(detail.accountType, AccountType::Standard);
    EXPECT_EQ(detail.deviceName, "Apple TV");
    EXPECT_TRUE(detail.UIDSignature.has_value());
    ASSERT_TRUE(detail.consent.has_value());
    EXPECT_FALSE(detail.consent->isConsentGranted);
    EXPECT_EQ(detail.consent->consentMessage, "We have updated our terms.");

    // Consent: the stored detail changes only with the next status check.
    auto consented = run<core::Void>([&](auto done) { link.markAsConsented(Product::Orvio, done); });
    ASSERT_TRUE(consented.has_value()) << consented.error().localizedDescription() << " "
                                       << (consented.error().wrappedError()
                                               ? consented.error().wrappedError()->localizedDescription()
                                               : "");
    EXPECT_FALSE(link.linkState().linkedAccountDetail()->consent->isConsentGranted);
    ASSERT_TRUE(checkState(link).has_value());
    const LinkState refreshed = link.linkState();
    EXPECT_TRUE(refreshed.linkedAccountDetail()->consent->isConsentGranted);
    // A status answer replaces the whole detail, so the message goes together with the old flag
    // and is not merged into the new one.
    EXPECT_FALSE(refreshed.linkedAccountDetail()->consent->consentMessage.has_value());

    // Unlink, and the service agrees.
    auto unlinked = run<core::Void>([&](auto done) { link.unlinkAccount(Product::Orvio, done); });
    ASSERT_TRUE(unlinked.has_value());
    // Checked before the next status request, which shows that the unlink itself stored the new
    // state.
    EXPECT_FALSE(link.linkState().isLinked());
    auto last = checkState(link);
    ASSERT_TRUE(last.has_value());
    EXPECT_FALSE(last->isLinked());

    // Every request carried the key, the user agent and the same device.
    const auto requests = server_->control().requests("/login/latest");
    // One code request, four status checks, one consent and one unlink make seven. The control
    // post has a path outside this prefix and is not counted.
    ASSERT_EQ(requests.size(), 7u);
    for (const auto& request : requests) {
        // The recorded headers are put into a request only to use its lookup by name.
        orvio::services::Request probe;
        probe.headers = request.headers;
        EXPECT_EQ(probe.header("X-API-KEY"), testing::kDummyApiKey);
        EXPECT_EQ(probe.header("user-agent"), "OrvioTV/1.0");
        EXPECT_EQ(probe.header("Content-Type"), "application/json; charset=utf-8");
        const std::string device = *storedDeviceUUID(*store);
        // Where the identifier travels depends on the request: the consent PUT has it in the
        // query, others may have it in the body, so either place counts.
        EXPECT_TRUE(request.body.find(device) != std::string::npos || request.target.find(device) != std::string::npos)
            << request.target;
    }
}

// Starts from a linked device and then provokes one failure after another. Only a status answer of
// 404 or an acknowledged unlink may end the link, so the state must still read as linked after
// each of them.
TEST_F(LinkIntegrationTest, RefusalsArriveAsFailuresAndLeaveTheStateAlone) {
    // deviceUUID makes and stores the identifier when there is none, so the device can be linked
    // by name before it has sent any request. The status check that follows brings the link into
    // the store.
    ASSERT_EQ(control().post("/_control/devices/" + deviceUUID(*store) + "/link", "{}").status, 200);
    ASSERT_TRUE(checkState(service()).has_value());
    ASSERT_TRUE(service().linkState().isLinked());

    auto wrongKey = checkState(service("WRONGKEY"));
    ASSERT_FALSE(wrongKey.has_value());
    const auto* server = wrongKey.error().as<restkit::LoaderError::ServerError>();
    // as() gives null when the error is of another kind, so this has to stop the test before the
    // code is read through the pointer.
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->error->code(), 403);
    EXPECT_TRUE(service().linkState().isLinked());

    // A status answer of 500 and one without milliseconds in a date fail; the device stays linked.
    orvio::services::FaultRule fault;
    fault.method = "GET";
    fault.path = "/login/latest/ctv/status";
    fault.status = 500;
    // The rule answers a single request, which is why it is added again below, with another status
    // and body, for the second status check.
    fault.times = 1;
    server_->control().addFault(fault);
    EXPECT_FALSE(checkState(service()).has_value());
    fault.status = 200;
    // Status 200 and valid JSON are not enough. Here signatureTimestamp is the number 5, where the
    // detail the unit tests accept has a string.
    fault.body = R"({"UID":"acct-family","email":"e","displayName":"d","deviceName":"n","signatureTimestamp":5})";
    server_->control().addFault(fault);
    EXPECT_FALSE(checkState(service()).has_value());
    EXPECT_EQ(service().linkState().linkedAccountDetail()->UID, "acct-family");

    // An unlink acknowledged with an empty body fails and the device stays linked.
    orvio::services::FaultRule empty;
    empty.method = "POST";
    empty.path = "/login/latest/ctv/unlink";
    empty.status = 200;
    empty.times = 1;
    server_->control().addFault(empty);
    const LinkAccountService link = service();
    EXPECT_FALSE((run<core::Void>([&](auto done) { link.unlinkAccount(Product::Orvio, done); })).has_value());
    EXPECT_TRUE(link.linkState().isLinked());
}

// Needs neither the server nor the fixture: it reads the settings file from the resources
// directory. A file that cannot be opened leaves the text empty, which does not parse, so the test
// stops at the first assertion.
TEST(EnvironmentSettingsTest, EveryEnvironmentHasALoginApiKeySetting) {
    std::ifstream in(std::string(::orvio::testing::resourcesDir()) + "/config/environments.json");
    std::stringstream text;
    text << in.rdbuf();
    auto document = json::parse(text.str());
    ASSERT_TRUE(document.has_value());
    const json::Value* environments = document->find("environments");
    ASSERT_NE(environments, nullptr);
    for (const char* name : {"production", "staging", "uat", "test", "local"}) {
        const json::Value* entry = environments->find(name);
        ASSERT_NE(entry, nullptr) << name;
        const json::Value* key = entry->find("loginApiKey");
        ASSERT_TRUE(key && key->isString()) << name;
        // regex_match must cover the whole string, so a key of 39 or 41 characters fails, as does
        // one with a dash or a space.
        EXPECT_TRUE(std::regex_match(key->asString(), std::regex("[A-Za-z0-9]{40}"))) << name;
    }
    // One key for production, one shared by the other real environments.
    auto key = [&](const char* name) { return environments->find(name)->find("loginApiKey")->asString(); };
    EXPECT_EQ(key("staging"), key("uat"));
    EXPECT_EQ(key("staging"), key("test"));
    EXPECT_NE(key("production"), key("staging"));
}

}  // namespace
}  // namespace devicelink
