/*
 * Lets a test script the service's answers, drive the profile manager and read back what it
 * announced. The base fixture builds the environment from its fields, so the account and the
 * manager are put there first; the environment and the test then share one manager. Helpers that
 * start work turn the main loop until it completes and then settle, so a test can check the
 * records straight afterwards. Observers fill those records under a mutex and the getters return
 * copies. Routes have to be added before the call that needs them, since a request without a route
 * fails the test.
 */
#pragma once
// Shared by the profile manager's tests: a linked-account provider with settable answers, and a fixture on the app
// test fixture that adds a valid user-data token, that account, records of the profile notifications and the
// analytics events on the environment's centre, a count of the environment's user-data user resets, and the
// environment's profile manager over all of them.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "dispatch/Queue.h"
#include "json/Decoder.h"
#include "net/FakeSession.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rx/TestSubscriber.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Testing/AppTest.h"

namespace orvio::testing {

// Each getter reads its field at the time of the call, so a test can change the account halfway
// and the manager sees it the next time it asks.
class FakeGigya final : public GigyaUserContextProvider {
public:
    bool isLoggedIn() const override { return loggedIn; }
    bool isConsentGranted() const override { return consentGranted; }
    std::optional<std::string> displayName() const override { return name; }
    std::optional<std::string> uid() const override { return accountUid; }
    std::optional<std::string> accountType() const override { return type; }
    std::optional<std::string> email() const override { return mail; }

    bool loggedIn = true;
    bool consentGranted = true;
    std::optional<std::string> name = "Alex";
    // Profiles with this uid are the main profile by default; clearing it leaves no main profile.
    std::optional<std::string> accountUid = "acct-family";
    std::optional<std::string> type = "JEX_Standard";
    std::optional<std::string> mail = "alex@viewer.example";
};

/// One profile container as the user-data service sends it.
inline std::string profileJson(const std::string& uid, const std::string& name,
                               const std::string& created = "2024-03-01T08:00:00Z", const std::string& extra = "") {
    // The texts are pasted in without escaping, so a quote in a name breaks the JSON. `extra`
    // lands inside the dataset and must begin with a comma: `,"isChild":true` after the name Kim
    // gives `{"displayName":"Kim","isChild":true}`.
    return R"({"uid":")" + uid + R"(","namespace":"profile","created":")" + created +
           R"(","dataset":{"displayName":")" + name + "\"" + extra + "}}";
}

inline std::string envelope(const std::vector<std::string>& containers) {
    std::string body = R"({"meta":{"status_code":200},"data":[)";
    // The comma goes before each container but the first, so an empty list gives a valid
    // `"data":[]`.
    for (std::size_t i = 0; i < containers.size(); ++i) body += (i ? "," : "") + containers[i];
    return body + "]}";
}

/// A profile made from a container text.
inline restkit::Subprofile profile(const std::string& uid, const std::string& name, const std::string& extra = "",
                                   const std::string& created = "2024-03-01T08:00:00Z") {
    // Here `extra` comes before `created`, the reverse of `profileJson`. Both are strings, so
    // swapped arguments still compile.
    const std::string text = profileJson(uid, name, created, extra);
    auto container = json::decode<restkit::DatasetContainer>(std::string_view(text));
    EXPECT_TRUE(container.has_value()) << uid;
    // A function that returns a value cannot use the fatal assertions, so after a decoding failure
    // it carries on with a minimal container holding the requested uid.
    restkit::DatasetContainer fallback;
    fallback.uid = uid;
    fallback.datasetNamespace = "profile";
    auto made = restkit::Subprofile::make(container.value_or(fallback));
    if (!made) ADD_FAILURE() << "not a profile: " << uid;
    return *made;
}

struct PostedNotification {
    std::string name;
    std::optional<std::string> objectUid;  ///< the profile's uid; none for no object
    // Noted inside the observer, so it describes the thread on which the notification was
    // delivered.
    bool onMain = false;
};

class SubprofilesFixture : public AppTest {
protected:
    void SetUp() override {
        // The account has to be set first, because the manager made on the next line is built over
        // it. Both must precede the base `SetUp`, which copies the fields into the environment and
        // makes its own manager only if none is there.
        account = gigya;
        subprofiles = makeSubprofilesManager();
        userDataUserReset = [this] {
            std::lock_guard lock(mutex_);
            ++userResets_;
        };
        AppTest::SetUp();
        // The token expires an hour after the fixture's current time, so requests start with a
        // valid one.
        restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", now().addingTimeInterval(3600), "rt-1", "Bearer"});
        observers_.push_back(notificationCenter->addObserver("", [this](const foundation::Notification& n) {
            // The pointer form of the cast gives null on another type, so notifications whose user
            // info is not an analytics context are skipped here.
            if (const auto* dict = std::any_cast<analytics::ContextDict>(&n.userInfo)) {
                std::lock_guard lock(mutex_);
                events_.push_back({n.name, *dict});
            }
        }));
        // All three names feed one list, so a test also sees the order in which different
        // notifications came.
        for (const char* name : {SubprofilesManager::activeSubprofileChangedNotification,
                                 SubprofilesManager::reassignedActiveSubprofileNotification,
                                 SubprofilesManager::editedActiveSubprofileNotification}) {
            observers_.push_back(notificationCenter->addObserver(name, [this](const foundation::Notification& n) {
                const auto* p = std::any_cast<restkit::Subprofile>(&n.object);
                std::lock_guard lock(mutex_);
                notifications_.push_back(
                    {n.name, p ? std::optional<std::string>(p->uid()) : std::nullopt, dispatch::isMainThread()});
            }));
        }
        manager = subprofiles;
    }
    void TearDown() override {
        // Pending work must finish while the manager and the observers still exist. The observers
        // capture this fixture, so they go before the base class takes the environment down.
        settle();
        manager.reset();
        observers_.clear();
        AppTest::TearDown();
    }

    /// Another manager over the same account, configuration and centre.
    std::shared_ptr<SubprofilesManager> makeManager(SubprofilesManager::AvatarsResourceFactory avatars = {}) {
        // The result is independent of `manager`; a test that wants the helpers to use it must
        // assign it to that field.
        return SubprofilesManager::make(gigya, config, std::move(avatars), notificationCenter, emitter);
    }

    // MARK: Routes

    static bool isDataset(const foundation::URLRequest& r) { return r.url().path() == "/v2/dataset/profile"; }
    void routeProfiles(net::FakeSession::Answer answer, const std::string& method = "GET") {
        // Path and method must both match, so the list request and a creation can be given
        // different answers on the same path.
        fake->route([method](const foundation::URLRequest& r) { return isDataset(r) && r.httpMethod() == method; },
                    std::move(answer));
    }
    void routeAvatars(net::FakeSession::Answer answer) {
        // `rfind` with position 0 tests only the start of the path, which makes this a prefix
        // match.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().rfind("/v3/image/avatar", 0) == 0; },
                    std::move(answer));
    }
    /// History, watchlist and dataset deletions answer with an empty envelope.
    void routeDeletions() {
        fake->route([](const foundation::URLRequest& r) { return r.httpMethod() == "DELETE"; },
                    net::FakeSession::Answer::json(200, envelope({})));
    }
    std::size_t requestsTo(const std::string& method) const {
        std::size_t n = 0;
        // The condition adds 1 or 0, so requests to other paths are not counted even when the
        // method matches.
        for (const auto& r : fake->requests()) n += isDataset(r) && r.httpMethod() == method;
        return n;
    }

    // MARK: Running

    template <class T>
    std::unique_ptr<rx::TestSubscriber<T, SubprofilesError>> subscribe(rx::Publisher<T, SubprofilesError> p) {
        auto sub = std::make_unique<rx::TestSubscriber<T, SubprofilesError>>(p);
        // A failure counts as completion too, so failing publishers also end the wait. On a
        // timeout the check is recorded and the unfinished subscriber is still returned.
        EXPECT_TRUE(runUntil([&] { return sub->isCompleted(); }));
        settle();
        return sub;
    }
    SubprofilesManager::Profiles load(bool family = true, std::optional<std::string> uid = std::nullopt) {
        auto sub = subscribe(manager->loadSubprofiles(uid, {.includePrivateData = false, .includeFamilyData = family}));
        EXPECT_EQ(sub->valueCount(), 1u);
        // Without a value the failed check above is already recorded; an empty list avoids calling
        // `front()` on nothing.
        return sub->valueCount() ? sub->values().front() : SubprofilesManager::Profiles{};
    }
    /// Loads a family list of the given profiles (routing its answer first).
    void cacheProfiles(const std::vector<std::string>& containers) {
        // The route stays in place after the load, so later list requests get the same answer
        // until another route is added.
        routeProfiles(net::FakeSession::Answer::json(200, envelope(containers)));
        load();
    }

    std::vector<PostedNotification> notifications() const {
        std::lock_guard lock(mutex_);
        return notifications_;
    }
    void clearNotifications() {
        std::lock_guard lock(mutex_);
        // Only the notifications are dropped. Events keep their positions, so their indexes still
        // count from the start of the test.
        notifications_.clear();
    }
    int userResets() const {
        std::lock_guard lock(mutex_);
        return userResets_;
    }
    /// The analytics events posted on the bus, in posting order.
    std::vector<analytics::testing_support::Posted> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // The base class holds the account as const; this typed pointer to the same object is what
    // lets tests change its answers.
    std::shared_ptr<FakeGigya> gigya = std::make_shared<FakeGigya>();
    std::shared_ptr<SubprofilesManager> manager;

private:
    std::vector<foundation::NotificationObserver> observers_;
    std::vector<analytics::testing_support::Posted> events_;
    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::vector<PostedNotification> notifications_;
    int userResets_ = 0;
};

}  // namespace orvio::testing
