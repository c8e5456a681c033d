// Creating and deleting profiles, and the analytics user context.
#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;
using analytics::ContextDict;
namespace readers = analytics::readers;
using testing::envelope;
using testing::profile;
using testing::profileJson;
using DeleteResult = core::Result<core::Void, SubprofilesError>;

// Adds two helpers to the profile fixture. A delete is awaited in full before its result is handed
// back, and an event's label is read by its position among the events posted since the test began.
// Expectations on later events therefore depend on how many writes succeeded earlier in the same
// test.
class SubprofilesWritesTest : public testing::SubprofilesFixture {
protected:
    /// Runs a delete; the result and whether it came on the main thread.
    std::pair<std::optional<DeleteResult>, bool> remove(const restkit::Subprofile& p) {
        // Both results live behind shared pointers because the callback copies them: if the wait
        // below gives up, a late answer still writes to valid memory and not to a finished stack
        // frame.
        auto result = std::make_shared<std::optional<DeleteResult>>();
        auto onMain = std::make_shared<bool>(false);
        manager->deleteSubprofile(p, [result, onMain](const DeleteResult& r) {
            *result = r;
            *onMain = dispatch::isMainThread();
        });
        EXPECT_TRUE(runUntil([&] { return result->has_value(); }));
        settle();
        // The optional is empty when no answer came, and the result inside it is false on an
        // error. Callers test both layers: `other && *other` means answered and succeeded, `failed
        // && !*failed` means answered with an error.
        return {*result, *onMain};
    }
    std::string eventLabel(std::size_t i) const {
        // `at` throws for an event that was never posted, while an event without the label yields
        // an empty string, so the two cases fail differently.
        const auto posted = events();
        return readers::text(posted.at(i).context, "ModuleRichLabelKey").value_or("");
    }
};

TEST_F(SubprofilesWritesTest, TheCreationDatasetHoldsOnlyWhatIsGiven) {
    using D = restkit::Dataset;
    // Fields left unset give no key at all; `isChild` is the exception and is written even when it
    // is false.
    EXPECT_EQ(SubprofilesManager::creationDataset({.displayName = "Kim"}),
              (D{{"displayName", std::string("Kim")}, {"isChild", false}}));
    // An empty string counts as given, so the empty name and accessibility text stay in the
    // dataset. The avatar address goes under the key `avatar`, and the numbers are expected as
    // 64-bit integers.
    EXPECT_EQ(SubprofilesManager::creationDataset({.displayName = "",
                                                   .isChild = true,
                                                   .birthYear = 2016,
                                                   .channelFilter = "jex3,jex4wumbly",
                                                   .avatarId = 7,
                                                   .avatarURL = "https://img.example/7.png",
                                                   .avatarAccessibilityText = ""}),
              (D{{"displayName", std::string("")},
                 {"isChild", true},
                 {"birthYear", std::int64_t{2016}},
                 {"channelFilter", std::string("jex3,jex4wumbly")},
                 {"avatarId", std::int64_t{7}},
                 {"avatar", std::string("https://img.example/7.png")},
                 {"avatarAccessibilityText", std::string("")}}));
}

TEST_F(SubprofilesWritesTest, ACreatedProfileIsCachedMarkedAnnouncedAndSelectedWhenAsked) {
    // The answer carries a channel filter that the request below does not send. The filter
    // expected later can thus come only from the service's reply, not from the values passed in.
    routeProfiles(Answer::json(200, envelope({profileJson("p-new", "Kim", "2024-03-04T08:00:00Z",
                                                          R"(,"isChild":true,"channelFilter":"jex3")")})),
                  "POST");
    auto created = subscribe(manager->createSubprofile({.displayName = "Kim", .isChild = true}));
    ASSERT_EQ(created->valueCount(), 1u);
    EXPECT_EQ(created->values().front().uid(), "p-new");
    // The expected profile has the default creation date and no extra fields, unlike the answer,
    // so this holds only as long as profile equality disregards those. The uid and the filter are
    // checked on their own lines for that reason.
    EXPECT_EQ(manager->activeSubprofile(), profile("p-new", "Kim"));
    EXPECT_EQ(manager->parentalFilterChannelIds(), std::vector<std::string>{"jex3"});
    EXPECT_EQ(manager->cachedSubprofiles(), SubprofilesManager::Profiles{profile("p-new", "Kim")})
        << "a list is made when none was cached";
    // The fixture runs on a virtual clock, which is why the time stamp can be compared exactly and
    // needs no tolerance.
    EXPECT_EQ(manager->lastCachedSubprofilesUpdate(), now());
    EXPECT_TRUE(manager->subprofileListHasChangedSinceLastLoad());
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].name, "ActiveSubprofileChanged");
    EXPECT_EQ(notifications()[0].objectUid, "p-new");
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].event, "Module.Interact");
    // The label's ending follows `isChild`: this child profile gives `kid`, and the second
    // profile, created without the flag, gives `adult`.
    EXPECT_EQ(eventLabel(0), "app: accounts - app://subprofile/kid");
    // The event sees the new profile already active.
    EXPECT_EQ(readers::text(events()[0].context, "subProfileId"), "p-new");

    routeProfiles(Answer::json(200, envelope({profileJson("p-two", "Two")})), "POST");
    // The first creation left `autoSelect` out and its profile became active, so selecting is the
    // default and has to be switched off here. The returned subscriber can be dropped at once
    // because `subscribe` has already waited for completion.
    subscribe(manager->createSubprofile({.displayName = "Two", .autoSelect = false}));
    EXPECT_EQ(manager->activeSubprofile()->uid(), "p-new") << "not selected";
    EXPECT_EQ(manager->cachedSubprofiles()->size(), 2u);
    EXPECT_EQ(eventLabel(1), "app: accounts - app://subprofile/adult");
}

TEST_F(SubprofilesWritesTest, AFailedCreationChangesNothing) {
    // Start from a cached list, so that an addition or a dropped cache would show in the
    // comparison with the copy taken next.
    cacheProfiles({profileJson("acct-family", "Alex")});
    const auto cached = manager->cachedSubprofiles();
    routeProfiles(Answer::json(409, R"({"meta":{"status_code":409}})"), "POST");
    auto failed = subscribe(manager->createSubprofile({.displayName = "Kim"}));
    ASSERT_TRUE(failed->failure());
    EXPECT_TRUE(failed->failure()->as<SubprofilesError::KolvoErrorCase>());
    EXPECT_EQ(failed->valueCount(), 0u);
    EXPECT_EQ(manager->cachedSubprofiles(), cached);
    // Loading a list does not select a profile, so nothing was active before the failure either.
    EXPECT_FALSE(manager->activeSubprofile());
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(notifications().empty());
}

TEST_F(SubprofilesWritesTest, TheMainProfileIsRefusedWithoutTrafficAndEveryAnswerComesOnTheMainQueue) {
    // The main profile is the one whose uid equals the account's, here `acct-family`. The three
    // creation dates differ, so the profiles have a definite order by age.
    cacheProfiles({profileJson("acct-family", "Alex"), profileJson("p-robin", "Robin", "2024-03-02T08:00:00Z"),
                   profileJson("p-kim", "Kim", "2024-03-03T08:00:00Z")});
    routeDeletions();
    std::optional<DeleteResult> refused;
    bool refusedOnMain = false;
    // Capturing locals by reference is enough here because `settle` runs the callback before the
    // test leaves this scope.
    manager->deleteSubprofile(profile("acct-family", "Alex"), [&](const DeleteResult& r) {
        refused = r;
        refusedOnMain = dispatch::isMainThread();
    });
    // Even a refusal that needs no request is delivered later through the main queue. A callback
    // run inside the call would already have filled `refused`.
    EXPECT_FALSE(refused) << "never before the call returns";
    settle();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refusedOnMain);
    // The outer optional says that an answer came; the inner result is false because it holds an
    // error.
    ASSERT_FALSE(*refused);
    EXPECT_TRUE(refused->error().as<SubprofilesError::MainSubprofileNotDeletable>());
    // The count covers the whole session, so the single request is the list load and the refusal
    // sent none, although a route for deletions was ready.
    EXPECT_EQ(fake->requestCount(), 1u) << "only the list was requested";

    manager->setActiveSubprofile(profile("p-robin", "Robin"));
    settle();
    // Selecting Robin posts a change notification of its own. It has to arrive and be cleared
    // first, or the checks below would count it as an effect of the deletes.
    clearNotifications();

    // Deleting a profile that is not active leaves the selection alone and posts no change
    // notification.
    auto [other, otherOnMain] = remove(profile("p-kim", "Kim"));
    ASSERT_TRUE(other && *other);
    EXPECT_TRUE(otherOnMain);
    EXPECT_EQ(manager->activeSubprofile()->uid(), "p-robin");
    EXPECT_TRUE(notifications().empty());

    // Deleting the active profile clears the selection. It is not handed to the main profile, and
    // the one notification carries no profile.
    auto [active, activeOnMain] = remove(profile("p-robin", "Robin"));
    ASSERT_TRUE(active && *active);
    EXPECT_EQ(manager->cachedSubprofiles(), SubprofilesManager::Profiles{profile("acct-family", "Alex")});
    EXPECT_FALSE(manager->activeSubprofile());
    EXPECT_TRUE(manager->subprofileListHasChangedSinceLastLoad());
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].name, "ActiveSubprofileChanged");
    EXPECT_EQ(notifications()[0].objectUid, std::nullopt);
    // One event for each successful delete and none for the refusal: index 0 belongs to Kim and
    // index 1 to Robin.
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(eventLabel(1), "app: accounts - app://subprofile/adult");
    // The deletion event still sees the deleted profile active.
    EXPECT_EQ(readers::text(events()[1].context, "subProfileId"), "p-robin");
}

TEST_F(SubprofilesWritesTest, AFailedDeleteChangesNothingAndWithoutAccountUidAnyProfileMayGo) {
    cacheProfiles({profileJson("acct-family", "Alex"), profileJson("p-kim", "Kim", "2024-03-03T08:00:00Z")});
    // The route matches on the method alone, so each DELETE request the manager sends gets the
    // 500, whatever its path.
    fake->route([](const foundation::URLRequest& r) { return r.httpMethod() == "DELETE"; }, Answer::json(500, "{}"));
    const auto cached = manager->cachedSubprofiles();
    auto [failed, onMain] = remove(profile("p-kim", "Kim"));
    ASSERT_TRUE(failed && !*failed);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(failed->error().as<SubprofilesError::KolvoErrorCase>());
    EXPECT_EQ(manager->cachedSubprofiles(), cached);
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
    EXPECT_TRUE(events().empty());

    // No account UID: no profile is the main one; deleting without a cache leaves no cache.
    gigya->accountUid.reset();
    // The new manager begins without a cached list. `remove` goes through the `manager` field, so
    // from here on it acts on this one, while the environment still holds the first.
    manager = makeManager();
    EXPECT_FALSE(manager->isMainSubprofile(profile("acct-family", "Alex")));
    // This matches the same requests as the failing route above. The delete below can succeed only
    // because the route added later wins.
    routeDeletions();
    auto [done, doneOnMain] = remove(profile("acct-family", "Alex"));
    ASSERT_TRUE(done && *done);
    // The cache stays absent and does not become an empty list, and no update time is recorded. A
    // later reader can still tell "never loaded" from "loaded and empty".
    EXPECT_FALSE(manager->cachedSubprofiles());
    EXPECT_FALSE(manager->lastCachedSubprofilesUpdate());
}

TEST_F(SubprofilesWritesTest, EveryProfileWriteIsUnderWayFromTheCallUntilItsOutcomeHasRun) {
    // What quitting waits for: each write counts from the call, still while its outcome runs (on the main queue), and
    // not a moment after it, answered or failed.
    cacheProfiles({profileJson("acct-family", "Alex"), profileJson("p-kim", "Kim", "2024-03-03T08:00:00Z")});
    // One write and its scripted answer. `what` is the exact text under which the write must be
    // listed while it runs, and it is the same whether the write succeeds or fails. `start`
    // returns a handle for creations, which are publishers; the callback-style writes have none to
    // keep.
    struct Row {
        const char* name;
        int status;
        const char* method;
        const char* what;
        /// Starts the write; `done` runs with the outcome.
        std::function<std::optional<rx::Cancellable>(SubprofilesManager&, std::function<void()> done)> start;
    };
    const Row rows[] = {
        {"created", 200, "POST", "the profile Robin created",
         [](SubprofilesManager& manager, std::function<void()> done) {
             // `done` hangs on the completion and not on the value, because the refused creation
             // in the next row delivers no value and would otherwise never finish.
             return std::optional<rx::Cancellable>(manager.createSubprofile({.displayName = "Robin"})
                                                       .sink([](const auto&) {}, [done](const auto&) { done(); }));
         }},
        {"created, refused", 409, "POST", "the profile Robin created",
         [](SubprofilesManager& manager, std::function<void()> done) {
             return std::optional<rx::Cancellable>(manager.createSubprofile({.displayName = "Robin"})
                                                       .sink([](const auto&) {}, [done](const auto&) { done(); }));
         }},
        {"changed", 200, "PATCH", "the profile Kim changed",
         [](SubprofilesManager& manager, std::function<void()> done) {
             // The edit needs an owning pointer to the manager, which a plain reference gives only
             // through `shared_from_this`. The new name gives the update a change to send.
             EditedSubprofile edited(profile("p-kim", "Kim"), manager.shared_from_this());
             edited.setSubprofileName("Kimberley");
             manager.updateSubprofile(edited, [done](const auto&) { done(); });
             return std::optional<rx::Cancellable>();
         }},
        {"changed, failed", 500, "PATCH", "the profile Kim changed",
         [](SubprofilesManager& manager, std::function<void()> done) {
             EditedSubprofile edited(profile("p-kim", "Kim"), manager.shared_from_this());
             edited.setSubprofileName("Kimberley");
             manager.updateSubprofile(edited, [done](const auto&) { done(); });
             return std::optional<rx::Cancellable>();
         }},
        {"deleted", 200, "DELETE", "the profile Kim deleted",
         [](SubprofilesManager& manager, std::function<void()> done) {
             manager.deleteSubprofile(profile("p-kim", "Kim"), [done](const auto&) { done(); });
             return std::optional<rx::Cancellable>();
         }},
        {"deleted, failed", 500, "DELETE", "the profile Kim deleted",
         [](SubprofilesManager& manager, std::function<void()> done) {
             manager.deleteSubprofile(profile("p-kim", "Kim"), [done](const auto&) { done(); });
             return std::optional<rx::Cancellable>();
         }},
    };
    // The rows run in order against one manager, so each starts from the profiles the earlier rows
    // left behind.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string method = row.method;
        fake->route([method](const foundation::URLRequest& r) { return r.httpMethod() == method; },
                    row.status == 200 ? Answer::json(200, envelope({profileJson("p-new", "Robin")}))
                                      : Answer::json(row.status, "{}"));
        // Taken before the write starts, so the same register is read before, during and after the
        // outcome.
        const auto writes = manager->writes();
        bool done = false;
        std::vector<std::string> whileRunning;
        // The handle keeps a creation's subscription alive until the end of the row. The list is
        // copied inside the outcome because that is the last moment at which the write still has
        // to be listed.
        auto handle = row.start(*manager, [&] {
            done = true;
            whileRunning = writes->underWay();
        });
        // Checked before the main loop turns, so the write must be registered within the call
        // itself. Comparing the whole list also shows that nothing is left over from the previous
        // row.
        EXPECT_EQ(writes->underWay(), std::vector<std::string>{row.what});
        EXPECT_TRUE(runUntil([&] { return done; }));
        EXPECT_EQ(whileRunning, std::vector<std::string>{row.what});
        // No `settle` comes first, so a late release would be caught. The message is evaluated
        // only if the check fails, which keeps `front()` from running on an idle register.
        EXPECT_TRUE(writes->idle()) << writes->underWay().front();
        settle();
    }
}

// MARK: Analytics

TEST_F(SubprofilesWritesTest, UserConsentFollowsTheLinkedAccountAndTheProfiles) {
    struct Case {
        const char* name;
        bool consent;
        bool loggedIn;
        std::optional<std::string> uid;
        analytics::ConsentStatus status;
    };
    using S = analytics::ConsentStatus;
    // Consent decides first: without it the status is `AuthenticatedNoConsent`, even when nobody
    // is logged in. With consent, a missing login or a missing uid gives `Guest`, and only all
    // three together give `Authenticated`.
    const Case cases[] = {
        {"not linked", false, false, std::nullopt, S::AuthenticatedNoConsent},
        {"no consent", false, true, "acct-family", S::AuthenticatedNoConsent},
        {"not logged in", true, false, "acct-family", S::Guest},
        {"no uid", true, true, std::nullopt, S::Guest},
        {"tracking", true, true, "acct-family", S::Authenticated},
    };
    // One manager serves all rows, so it must ask the account afresh on each call and must not
    // keep an earlier answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gigya->consentGranted = c.consent;
        gigya->loggedIn = c.loggedIn;
        gigya->accountUid = c.uid;
        EXPECT_EQ(manager->userConsent().consentStatus(), c.status);
    }
    // A manager built without an account provider answers as if consent had not been given.
    auto providerless = SubprofilesManager::make(nullptr, config, {}, nullptr, analytics::AnalyticsEmitter::bus());
    EXPECT_EQ(providerless->userConsent().consentStatus(), S::AuthenticatedNoConsent);

    struct TypeCase {
        std::optional<std::string> text;
        analytics::AccountDetails::AccountType type;
    };
    using T = analytics::AccountDetails::AccountType;
    // The match is exact and case-sensitive: `JEX_Kid` gives `Kid`, while `jex_kid` and a missing
    // type both fall back to `Standard`.
    for (const auto& c : {TypeCase{std::nullopt, T::Standard}, TypeCase{"JEX_Kid", T::Kid},
                          TypeCase{"JEX_Standard", T::Standard}, TypeCase{"jex_kid", T::Standard}}) {
        gigya->type = c.text;
        EXPECT_EQ(manager->analyticsAccountTYpe(), c.type);
    }
}

TEST_F(SubprofilesWritesTest, TheCurrentOperatorIsTheActiveProfileElseTheCachedMainProfile) {
    // The input is empty, so each key found below was added by the manager. Calling it again picks
    // up changes made in between.
    const auto context = [&] { return manager->addUserAnalyticContext({}); };
    const auto subId = [](const ContextDict& c) { return readers::text(c, "subProfileId"); };

    // An active profile while nothing is cached: reported as the operator, with the empty profile list.
    manager->setActiveSubprofile(profile("p-robin", "Robin", R"(,"isChild":true,"birthYear":2019)"));
    auto c = context();
    EXPECT_EQ(subId(c), "p-robin");
    // The total counts the cached list only. The active profile does not add itself, so the count
    // is 0 although an operator is reported.
    EXPECT_EQ(readers::value<std::int64_t>(c, "subProfileTotalCount"), 0);
    EXPECT_EQ(readers::text(c, "subProfileType"), "kid");
    EXPECT_EQ(readers::value<std::int64_t>(c, "subProfileYOB"), 2019);
    EXPECT_EQ(readers::value<analytics::AccountDetails::AccountType>(c, "accountType"),
              analytics::AccountDetails::AccountType::Standard);
    EXPECT_EQ(readers::text(c, "accountId"), "acct-family");

    // Nothing active: the cached main profile, or nobody when the list lacks it.
    manager->setActiveSubprofile(std::nullopt);
    // The main profile comes second and is the newer one, so it can be found only by its uid, not
    // by position or age. Its empty name must still be reported as present.
    cacheProfiles(
        {profileJson("p-kim", "Kim", "2024-03-02T08:00:00Z"), profileJson("acct-family", "", "2024-03-03T08:00:00Z")});
    c = context();
    EXPECT_EQ(subId(c), "acct-family");
    EXPECT_EQ(readers::text(c, "subProfileType"), "main profile");
    EXPECT_EQ(readers::text(c, "subProfileDisplayName"), "");
    EXPECT_EQ(readers::value<std::int64_t>(c, "subProfileYOB"), std::nullopt) << "no year: left out";
    EXPECT_EQ(readers::value<std::int64_t>(c, "subProfileTotalCount"), 2);

    // Neither cached profile has this uid any more, so no operator is found. The list was not
    // reloaded: the main profile is worked out on each call.
    gigya->accountUid = "acct-other";
    c = context();
    EXPECT_EQ(subId(c), std::nullopt);
    EXPECT_EQ(readers::value<bool>(c, "hasSubprofile"), false);
}

}  // namespace
}  // namespace orvio
