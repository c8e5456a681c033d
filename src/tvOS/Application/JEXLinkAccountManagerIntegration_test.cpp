// The account-link manager over the service of the local environment against the stand-in services: a code, the
// poll noticing the link on the virtual clock, re-consent, unlink.
#include <gtest/gtest.h>

#include "foundation/KeyValueStore.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "services/ServicesTestSupport.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {
namespace {

// The service's clock is pinned to this same instant, 2023-11-14T22:13:20Z, so the code's expiry
// and the app's time share one starting point.
constexpr double kServerNow = 1'700'000'000.0;  // the virtual clock's start

class LinkManagerIntegrationTest : public testing::AppServicesTest {
protected:
    // Runs once before the suite's tests. The environments are read first because the server has
    // to be configured with the key found in their local entry.
    static void SetUpTestSuite() {
        auto environments = testing::bundleEnvironments();
        ASSERT_NE(environments, nullptr);
        auto options = serviceOptions();
        // Returns one constant, so the server's time stands still while a test advances the
        // virtual clock.
        options.clock = [] { return kServerNow; };
        // The stand-in expects the local entry's key, as the app sends it.
        options.settings.values = {{"loginApiKey", *environments->entry("local")->value("loginApiKey")}};
        startServices(std::move(options));
    }
    // The base goes first, since the manager is built from the config and notification center
    // inherited from it.
    void SetUp() override {
        AppServicesTest::SetUp();
        manager = JEXLinkAccountManager::make(JEXLinkAccountManager::makeService(*config), center);
    }
    // Queued work is let run while the manager still exists; only then is the manager released and
    // the base torn down.
    void TearDown() override {
        settle();
        manager.reset();
        AppTest::TearDown();
    }
    orvio::services::test::Client control() {
        return orvio::services::test::Client(server_->port(), server_->certificatePem(), scratch_.path());
    }

    // A reference rather than a copy, so it follows whatever the base assigns to
    // notificationCenter after this fixture is constructed.
    std::shared_ptr<foundation::NotificationCenter>& center = notificationCenter;
    std::shared_ptr<JEXLinkAccountManager> manager;
    testing_support::TempDir scratch_;
};

TEST_F(LinkManagerIntegrationTest, ThePollNoticesTheLinkThenUnlink) {
    std::vector<std::string> events;
    // Declared after events and therefore destroyed before it, which matters because the callbacks
    // write to events by reference.
    std::vector<foundation::NotificationObserver> observers;
    for (const char* name : {"LinkAccountStateLinked", "LinkAccountStateUnLinked", "LinkAccountConsentRequired"}) {
        observers.push_back(
            center->addObserver(name, [&](const foundation::Notification& n) { events.push_back(n.name); }));
    }

    // The outer optional says whether the completion ran, the inner result whether it succeeded.
    std::optional<devicelink::LinkResult<devicelink::LinkAccountCode>> code;
    manager->getLinkAccountCode([&](const auto& result) { code = result; });
    ASSERT_TRUE(runUntil([&] { return code.has_value(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(code->has_value()) << code->error().localizedDescription();
    EXPECT_TRUE(manager->isPolling());

    // Plays the part of the person entering the code elsewhere: the link is made on the server
    // only, and the manager has to find out by polling.
    auto linked = control().post("/_control/link", R"({"code":")" + (*code)->code + R"(","account":"acct-reconsent"})");
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_FALSE(manager->isLinked());  // nobody asked yet

    // One poll interval. The status request then goes over a real connection, hence the wait of up
    // to 20 seconds that follows.
    advance(5);
    ASSERT_TRUE(runUntil([&] { return manager->isLinked(); }, std::chrono::seconds(20)));
    settle();
    EXPECT_EQ(manager->linkedAccountUID(), "acct-reconsent");
    EXPECT_EQ(manager->linkedAccountEmail(), "sam@viewer.example");
    EXPECT_FALSE(manager->isPolling());
    EXPECT_EQ(events, (std::vector<std::string>{"LinkAccountStateLinked", "LinkAccountConsentRequired"}));

    bool consented = false;
    // The flag is set only on success, so a refused consent shows up as a timeout of the wait
    // below.
    manager->markAsConsented([&](const auto& r) { consented = r.has_value(); });
    ASSERT_TRUE(runUntil([&] { return consented; }, std::chrono::seconds(20)));
    std::optional<bool> checked;
    // Marking consent does not update the stored state. Fetching the status again brings the
    // granted consent into the manager.
    manager->checkLinkedAccount([&](const auto& r) { checked = r.has_value(); });
    ASSERT_TRUE(runUntil([&] { return checked.has_value(); }, std::chrono::seconds(20)));
    settle();
    EXPECT_TRUE(manager->isConsentGranted());

    std::optional<bool> unlinked;
    manager->unlinkAccount([&](const auto& r) { unlinked = r.has_value(); });
    ASSERT_TRUE(runUntil([&] { return unlinked.has_value(); }, std::chrono::seconds(20)));
    // The unlinked state is stored after the completion has run, so the queue must drain before
    // the state and the last event are read.
    settle();
    EXPECT_TRUE(*unlinked);
    EXPECT_FALSE(manager->isLinked());
    EXPECT_EQ(events.back(), "LinkAccountStateUnLinked");

    // Every login request carried the local entry's key and the app's user agent.
    for (const auto& request : server_->control().requests("/login/latest")) {
        // The recorded headers are put into a Request so that its own header lookup can be used on
        // them.
        orvio::services::Request probe;
        probe.headers = request.headers;
        EXPECT_EQ(probe.header("X-API-KEY"), config->loginApiKey());
        EXPECT_EQ(probe.header("user-agent"), "OrvioTV/1.0");
    }
}

}  // namespace
}  // namespace orvio
