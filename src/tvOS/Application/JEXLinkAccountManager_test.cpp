// The account-link manager on the virtual clock against the fake session: stored states and their notifications,
// the order of completions and notifications, and the status poll while a code is valid.
#include "tvOS/Application/JEXLinkAccountManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "device-link/LinkAccountService.h"
#include "device-link/TestSupport.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;

// A linked account with consent granted: storing it posts the linked notification and no consent
// notification.
const std::string kDetail = R"({"UID":"acct-family","UIDSignature":"9c1f","signatureTimestamp":"1714550000",)"
                            R"("email":"alex@viewer.example","displayName":"Alex","accountType":"JEX_Kid",)"
                            R"("deviceName":"Living Room","consent":{"isConsentGranted":true}})";
// A linked account whose consent is outstanding. Storing it posts the consent notification, which
// carries the message given here.
const std::string kDetailNoConsent =
    R"({"UID":"acct-reconsent","email":"sam@viewer.example","displayName":"Sam","deviceName":"Living Room",)"
    R"("consent":{"isConsentGranted":false,"consentMessage":"We have updated our terms."}})";

// Builds the manager over a fake session and writes completions and notifications into one list,
// events, so that tests can assert their relative order. Tests set up routes first, then call the
// manager, then let the main queue settle before reading the list.
class JEXLinkAccountManagerTest : public devicelink::testing::FakeSessionTest {
protected:
    void SetUp() override {
        FakeSessionTest::SetUp();
        manager = JEXLinkAccountManager::make(
            std::make_shared<devicelink::LinkAccountService>(service.restContext(), store), center);
        for (const char* name :
             {JEXLinkAccountManager::kLinkedNotification, JEXLinkAccountManager::kUnlinkedNotification,
              JEXLinkAccountManager::kConsentRequiredNotification}) {
            // The callback captures this and appends without a lock, which holds as long as
            // notifications arrive on the main thread, as the expectation checks.
            observers.push_back(center->addObserver(name, [this](const foundation::Notification& n) {
                EXPECT_TRUE(dispatch::isMainThread()) << n.name;
                events.push_back(n.name);
                // The pointer form of any_cast yields null on another type instead of throwing, so
                // a notification without this user info is recorded by name alone.
                if (const auto* info = std::any_cast<JEXLinkAccountManager::UserInfo>(&n.userInfo)) {
                    consents.push_back(
                        std::any_cast<devicelink::LinkedAccountConsent>(info->at("LinkedAccountConsent")));
                }
            }));
        }
    }
    // Observers go first, so nothing can be appended to events while the manager and then the base
    // are taken down.
    void TearDown() override {
        observers.clear();
        manager.reset();
        FakeSessionTest::TearDown();
    }

    // Replaces the whole route table, not just the status route. A test that needs further routes
    // has to add them after this call, as the unlink test does.
    void routeStatus(Answer answer) {
        fake->removeAllRoutes();
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    std::move(answer));
    }
    std::size_t statusRequests() const {
        std::size_t n = 0;
        // The comparison adds one for a matching path and zero otherwise, so link, consent and
        // unlink requests are not counted.
        for (const auto& r : fake->requests()) n += r.url().path().ends_with("/ctv/status");
        return n;
    }
    /// Checks and waits for the completion and what the store posts after it.
    devicelink::LinkResult<devicelink::LinkState> check() {
        std::optional<devicelink::LinkResult<devicelink::LinkState>> result;
        manager->checkLinkedAccount([&](const auto& r) {
            EXPECT_TRUE(dispatch::isMainThread());
            // Recorded beside the notification names, which is how the tests show that the
            // completion comes before the notifications of the same check.
            events.push_back("completion");
            result = r;
        });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        // The wait above ends once the completion has run, but the state's notifications come
        // after it. Without this step events could be read too early.
        settle();
        // If the completion never came, a failure is returned, so callers asserting has_value()
        // fail instead of reading an empty optional.
        return result.value_or(core::fail(restkit::LoaderError(restkit::LoaderError::UnknowError{})));
    }

    std::shared_ptr<foundation::NotificationCenter> center = foundation::NotificationCenter::make();
    std::shared_ptr<JEXLinkAccountManager> manager;
    std::vector<foundation::NotificationObserver> observers;
    std::vector<std::string> events;
    std::vector<devicelink::LinkedAccountConsent> consents;
};

// Walks one manager through unlinked, linked, linked again, a failed check and unlinked. Only the
// two changes of state post a notification; the repeated answer and the failure leave just the
// completion.
TEST_F(JEXLinkAccountManagerTest, NotificationsOnTransitionsAfterTheCompletion) {
    EXPECT_FALSE(manager->isLinked());
    EXPECT_EQ(manager->uid(), std::nullopt);

    routeStatus(Answer::json(200, kDetail));
    ASSERT_TRUE(check().has_value());
    EXPECT_EQ(events, (std::vector<std::string>{"completion", "LinkAccountStateLinked"}));
    EXPECT_TRUE(manager->isLinked());
    EXPECT_EQ(manager->linkedAccountUID(), "acct-family");
    EXPECT_EQ(manager->accountType(), "JEX_Kid");
    EXPECT_EQ(manager->displayName(), "Alex");
    EXPECT_TRUE(manager->isConsentGranted());

    events.clear();
    ASSERT_TRUE(check().has_value());  // still linked: no transition, nothing posted
    EXPECT_EQ(events, std::vector<std::string>{"completion"});

    events.clear();
    // A 500 is a failed check and keeps the stored account, whereas the 404 further down is a
    // successful answer meaning that the device is not linked.
    routeStatus(Answer::json(500, R"({"message":"down"})"));
    EXPECT_FALSE(check().has_value());  // a failure changes nothing
    EXPECT_TRUE(manager->isLinked());
    EXPECT_EQ(events, std::vector<std::string>{"completion"});

    events.clear();
    routeStatus(Answer::json(404, R"({"message":"device not linked"})"));
    ASSERT_TRUE(check().has_value());
    EXPECT_EQ(events, (std::vector<std::string>{"completion", "LinkAccountStateUnLinked"}));
    EXPECT_FALSE(manager->isLinked());
    // The last stored account had granted consent, so this shows that the consent goes away
    // together with the link.
    EXPECT_FALSE(manager->isConsentGranted());
    EXPECT_EQ(manager->email(), std::nullopt);
}

// The linked notification marks a transition and appears once, while the consent notification
// follows each store of such a state. Two checks therefore give five events: three for the first
// and two for the second.
TEST_F(JEXLinkAccountManagerTest, ConsentRequiredOnEveryStoreOfALinkedStateWithoutConsent) {
    routeStatus(Answer::json(200, kDetailNoConsent));
    ASSERT_TRUE(check().has_value());
    ASSERT_TRUE(check().has_value());
    EXPECT_EQ(events, (std::vector<std::string>{"completion", "LinkAccountStateLinked", "LinkAccountConsentRequired",
                                                "completion", "LinkAccountConsentRequired"}));
    // One entry for each of the two checks, taken from the user info of the consent notifications.
    ASSERT_EQ(consents.size(), 2u);
    EXPECT_FALSE(consents[0].isConsentGranted);
    EXPECT_EQ(consents[0].consentMessage, "We have updated our terms.");
    EXPECT_FALSE(manager->isConsentGranted());
}

// Callers can tell "no account" from "an account without an address": the first gives nullopt, the
// second an empty string. The answer here also leaves out the consent object and still counts as
// linked.
TEST_F(JEXLinkAccountManagerTest, AnEmptyEmailOfALinkedAccountIsAValueNotAbsence) {
    EXPECT_EQ(manager->linkedAccountEmail(), std::nullopt);  // not linked
    routeStatus(Answer::json(200, R"({"UID":"acct-quiet","email":"","displayName":"Quinn","deviceName":"Den"})"));
    ASSERT_TRUE(check().has_value());
    ASSERT_TRUE(manager->isLinked());
    EXPECT_EQ(manager->linkedAccountEmail(), std::optional<std::string>(""));
    EXPECT_EQ(manager->email(), std::optional<std::string>(""));
}

TEST_F(JEXLinkAccountManagerTest, StatusPollRunsEveryFiveSecondsUntilTheCodeExpires) {
    // The virtual clock starts at 22:13:20 and the code expires at 22:13:32, 12 seconds later.
    // Polls are thus due at 5 and 10 seconds, and the one at 15 seconds must not be sent.
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/link"); },
                Answer::json(200, R"({"code":"K7Q2XZ","url":"u","expiryAt":"2023-11-14T22:13:32.000Z"})"));
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                Answer::json(404, R"({"message":"device not linked"})"));
    // Empty until the completion runs, so a completion that never came is not mistaken for a poll
    // that was not running.
    std::optional<bool> pollingAtCompletion;
    manager->getLinkAccountCode([&](const auto& result) {
        EXPECT_TRUE(result.has_value());
        pollingAtCompletion = manager->isPolling();
    });
    ASSERT_TRUE(runUntil([&] { return pollingAtCompletion.has_value(); }));
    EXPECT_TRUE(*pollingAtCompletion);  // the poll starts before the completion runs

    // The clock moves one interval at a time, and each request is awaited before the next step, so
    // the count is exact after each advance.
    for (std::size_t expected : {1u, 2u}) {
        advance(5);
        ASSERT_TRUE(runUntil([&] { return statusRequests() == expected; }));
    }
    advance(5);  // 15 s: the code expired at 12 s
    settle();
    EXPECT_EQ(statusRequests(), 2u);
    EXPECT_FALSE(manager->isPolling());
    // The two polls answered "not linked" to a device that was not linked, which is no transition
    // and posts nothing.
    EXPECT_TRUE(events.empty());
}

TEST_F(JEXLinkAccountManagerTest, PollStopsOnceLinkedAndWhenTheCodeIsInvalidated) {
    // The expiry lies 600 seconds after the clock's start, far beyond the 35 seconds this test
    // advances. Expiry therefore cannot be what stops the poll here.
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/link"); },
                Answer::json(200, R"({"code":"K7Q2XZ","url":"u","expiryAt":"2023-11-14T22:23:20.000Z"})"));
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                Answer::json(200, kDetailNoConsent));
    bool done = false;
    manager->getLinkAccountCode([&](const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    advance(5);
    ASSERT_TRUE(runUntil([&] { return manager->isLinked(); }));
    // The poll's answer has been stored at this point; settling lets the notifications and the end
    // of the poll follow.
    settle();
    EXPECT_FALSE(manager->isPolling());
    // Six more intervals. A poll still running would raise the request count and post the consent
    // notification again.
    advance(30);
    settle();
    EXPECT_EQ(statusRequests(), 1u);  // no consent notification storm every 5 s
    EXPECT_EQ(events, (std::vector<std::string>{"LinkAccountStateLinked", "LinkAccountConsentRequired"}));

    // Asking for a code starts the poll again even though the account is still linked, which gives
    // the second half something to stop.
    done = false;
    manager->getLinkAccountCode([&](const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(manager->isPolling());
    // Taken before the code is invalidated, so that the single request caused by invalidateCode()
    // can be told from the earlier ones.
    const auto before = fake->requestCount();
    manager->invalidateCode();
    EXPECT_FALSE(manager->isPolling());
    ASSERT_TRUE(runUntil([&] { return fake->requestCount() == before + 1; }));  // a new code, answer ignored
    // Gives the answer to that request time to arrive. The poll must stay off afterwards, because
    // the new code is fetched without starting one.
    settle();
    EXPECT_FALSE(manager->isPolling());
}

// Neither call touches the stored state before its completion. Unlinking stores the unlinked state
// afterwards, while consenting stores nothing at all.
TEST_F(JEXLinkAccountManagerTest, UnlinkCompletesThenStoresAndConsentChangesNothing) {
    routeStatus(Answer::json(200, kDetailNoConsent));
    ASSERT_TRUE(check().has_value());
    events.clear();
    // Added after routeStatus(), which would have removed them. The status route stays in place
    // beside them.
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/consent"); },
                Answer::json(200, R"({"requestId":"r"})"));
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/unlink"); },
                Answer::json(200, R"({"requestId":"r"})"));

    bool consented = false;
    manager->markAsConsented([&](const auto& result) {
        EXPECT_TRUE(result.has_value());
        consented = true;
    });
    ASSERT_TRUE(runUntil([&] { return consented; }));
    EXPECT_TRUE(manager->isLinked());
    // The server accepted the consent, yet the manager still reports the old value, since only a
    // newly stored state can change it.
    EXPECT_FALSE(manager->isConsentGranted());

    bool unlinked = false;
    manager->unlinkAccount([&](const auto& result) {
        EXPECT_TRUE(result.has_value());
        EXPECT_TRUE(manager->isLinked());  // the completion runs before the state is stored
        events.push_back("completion");
        unlinked = true;
    });
    ASSERT_TRUE(runUntil([&] { return unlinked; }));
    // The flag is set inside the completion, before the state is stored, so the queue must drain
    // before the notification and the new state are visible.
    settle();
    EXPECT_EQ(events, (std::vector<std::string>{"completion", "LinkAccountStateUnLinked"}));
    EXPECT_FALSE(manager->isLinked());
}

// States are stored on the main queue (answers arrive on the session's thread and hop there) while readers on other
// threads ask for the account: with the hop or the state's lock gone the race detector reports this test. Every
// read sees a whole state.
TEST_F(JEXLinkAccountManagerTest, ReadersOnOtherThreadsSeeWholeStatesWhileMainStores) {
    // Both variables are shared between the reader and the main thread, so they are atomic and add
    // no race of their own to the one under test.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            // A copy of the state, so the detail read below belongs to a single state even if the
            // main thread stores another one meanwhile.
            const auto state = manager->linkState();
            if (const auto* detail = state.linkedAccountDetail()) {
                EXPECT_EQ(detail->UID, "acct-family");
                EXPECT_EQ(detail->email, "alex@viewer.example");
            }
            (void)manager->isConsentGranted();
            (void)manager->displayName();
            ++reads;
        }
    });
    for (int round = 0; round < 3; ++round) {
        // The routes alternate between linked and not linked, so both checks of a round change the
        // state and each posts one notification.
        routeStatus(Answer::json(200, kDetail));
        ASSERT_TRUE(check().has_value());
        routeStatus(Answer::json(404, R"({"message":"device not linked"})"));
        ASSERT_TRUE(check().has_value());
    }
    // Makes sure the reader completed at least one pass, since the rounds could otherwise finish
    // before the thread had started.
    ASSERT_TRUE(runUntil([&] { return reads.load() > 0; }));
    // Must come before the join, as the reader's loop ends only when it sees this flag.
    done = true;
    reader.join();
    EXPECT_EQ(events.size(), 12u) << "three rounds of completion, linked, completion, unlinked";
}

TEST_F(JEXLinkAccountManagerTest, StoresFromOtherThreadsArriveOnTheMainQueue) {
    devicelink::LinkedAccountDetail detail;
    detail.UID = "acct-1";
    // Joining at once means setLinkState() has returned before the next line. The main thread has
    // not run its queue since, so the state must still be the old one.
    std::thread([this, detail] { manager->setLinkState(devicelink::LinkState::linked(detail)); }).join();
    EXPECT_FALSE(manager->isLinked());  // not yet: the store hops to the main queue
    settle();
    EXPECT_TRUE(manager->isLinked());
    EXPECT_EQ(events, std::vector<std::string>{"LinkAccountStateLinked"});
}

}  // namespace
}  // namespace orvio
