// Saving an edited profile.
#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;
namespace readers = analytics::readers;
using testing::envelope;
using testing::profile;
using testing::profileJson;
using UpdateResult = core::Result<restkit::Subprofile, restkit::KolvoError>;

// Saves edited profiles against a fake session and checks the answer, the cache, the notifications
// and the analytics events. A test caches or builds a profile, routes a PATCH answer, edits a copy
// and calls save(), which returns what the handler received. The manager takes over the profile
// from the answer, not the edited copy, so the cases vary the routed JSON.
const std::string kKid = R"(,"isChild":true,"channelFilter":"jex3")";

class SubprofilesUpdateTest : public testing::SubprofilesFixture {
protected:
    // Written by the handler. The counter tells a missing call from a repeated one, and result
    // stays empty until the first call.
    struct Outcome {
        int calls = 0;
        std::optional<UpdateResult> result;
        bool onMain = false;
    };
    // With wait, runs the main queue until the handler was called and then settles, because the
    // save itself queues further tasks, such as the notification for a new active profile. Without
    // it the caller can check the outcome before any queued task has run.
    std::shared_ptr<Outcome> save(const EditedSubprofile& edited, bool wait = true) {
        // Shared with the handler, so a call that comes after save() has returned still finds the
        // object alive.
        auto outcome = std::make_shared<Outcome>();
        manager->updateSubprofile(edited, [outcome](const UpdateResult& r) {
            ++outcome->calls;
            outcome->result = r;
            outcome->onMain = dispatch::isMainThread();
        });
        if (wait) {
            EXPECT_TRUE(runUntil([&] { return outcome->calls > 0; }));
            settle();
        }
        return outcome;
    }
    EditedSubprofile edit(const restkit::Subprofile& p) { return EditedSubprofile(p, manager); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Putting the thread into the name makes a comparison with plain names fail for a
        // notification posted off the main thread as well.
        for (const auto& n : notifications()) out.push_back(n.name + (n.onMain ? "" : " (off main)"));
        return out;
    }
};

TEST_F(SubprofilesUpdateTest, NothingPendingOrNoStoredProfileAnswersOnTheMainQueueAndSendsNothing) {
    const auto robin = profile("p-robin", "Robin");
    auto unchanged = save(edit(robin), /*wait=*/false);
    EXPECT_EQ(unchanged->calls, 0) << "never before the call returns";
    settle();
    ASSERT_EQ(unchanged->calls, 1);
    EXPECT_TRUE(unchanged->onMain);
    // The first test asks whether the handler stored anything, the second whether the stored
    // result is a success. The two stars below unwrap the same two layers.
    ASSERT_TRUE(unchanged->result && *unchanged->result);
    EXPECT_EQ(**unchanged->result, robin);

    auto fresh = EditedSubprofile(std::nullopt, manager);
    // Gives the edit a pending change, so the error comes from the lack of a stored profile and
    // not from having nothing to save.
    fresh.setSubprofileName("New");
    auto unstored = save(fresh, /*wait=*/false);
    EXPECT_EQ(unstored->calls, 0) << "never before the call returns";
    settle();
    ASSERT_EQ(unstored->calls, 1) << "called exactly once";
    EXPECT_TRUE(unstored->onMain);
    ASSERT_TRUE(unstored->result && !*unstored->result);
    const auto* unknown = unstored->result->error().as<restkit::KolvoError::Unknown>();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->message, SubprofilesManager::noStoredSubprofileMessage);
    // Gives a second call of the handler the chance to show up before the count is checked again.
    settle();
    EXPECT_EQ(unstored->calls, 1);
    EXPECT_EQ(fake->requestCount(), 0u);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
}

// Both cases keep the uid p-kid and differ only in the filter that the server answers with: "jex3"
// again leads to Reassigned, "jex4wumbly" to Changed. The edit itself touches just the name, so
// the new filter can only come from the answer.
TEST_F(SubprofilesUpdateTest, SavingTheActiveProfileReplacesItAndAnnouncesTheEdit) {
    struct Case {
        const char* name;
        std::string answerFilter;
        std::vector<std::string> posted;
        std::optional<std::vector<std::string>> ids;
    };
    const Case cases[] = {
        {"same filter",
         "jex3",
         {"EditedActiveSubprofile", "ReassignedActiveSubprofile"},
         std::vector<std::string>{"jex3"}},
        {"new filter",
         "jex4wumbly",
         {"EditedActiveSubprofile", "ActiveSubprofileChanged"},
         std::vector<std::string>{"jex4wumbly"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so the active profile and the list flag of the first case
        // do not carry over.
        manager = makeManager();
        cacheProfiles({profileJson("acct-family", "Alex"), profileJson("p-kid", "Kid", "2024-03-02T08:00:00Z", kKid)});
        const auto kid = manager->cachedSubprofiles()->back();
        manager->setActiveSubprofile(kid);
        settle();
        clearNotifications();
        // Moves the clock on, so that the cache time checked below can only come from the save and
        // not from cacheProfiles().
        advance(1);
        // The events are checked as a difference, so those recorded before the save, by the
        // earlier case for one, do not matter.
        const auto eventsBefore = events().size();

        routeProfiles(
            Answer::json(200, envelope({profileJson("p-kid", "Kiddo", "2024-03-02T08:00:00Z",
                                                    R"(,"isChild":true,"channelFilter":")" + c.answerFilter + "\"")})),
            "PATCH");
        auto edited = edit(kid);
        edited.setSubprofileName("Kiddo");
        auto outcome = save(edited);

        ASSERT_TRUE(outcome->result && *outcome->result);
        EXPECT_TRUE(outcome->onMain);
        EXPECT_EQ(fake->requests().back().url().query(), "UID=p-kid&source=orvio&include=private");
        EXPECT_EQ(manager->activeSubprofile()->displayName(), "Kiddo");
        EXPECT_EQ(manager->parentalFilterChannelIds(), c.ids);
        EXPECT_EQ(manager->cachedSubprofiles()->back().displayName(), "Kiddo");
        EXPECT_EQ(manager->lastCachedSubprofilesUpdate(), now());
        EXPECT_TRUE(manager->subprofileListHasChangedSinceLastLoad());
        EXPECT_EQ(names(), c.posted);
        ASSERT_EQ(events().size(), eventsBefore + 1);
        EXPECT_EQ(readers::text(events().back().context, "ModuleRichLabelKey"), "app: accounts - app://subprofile/kid");
        EXPECT_EQ(readers::text(events().back().context, "subProfileId"), "p-kid");
    }
}

// Without a cached p-other the cache update returns before it writes, so size and time stay as
// they were. The list flag and the event do not depend on the cache and still follow.
TEST_F(SubprofilesUpdateTest, AnUncachedProfileLeavesTheCacheAndTheModificationEventHasNoFallBack) {
    cacheProfiles({profileJson("acct-family", "Alex")});
    const auto stamp = manager->lastCachedSubprofilesUpdate();
    // With the clock moved on, an unwanted write to the cache would show as a new time.
    advance(2);
    routeProfiles(Answer::json(200, envelope({profileJson("p-other", "Other2")})), "PATCH");
    auto edited = edit(profile("p-other", "Other"));
    edited.setSubprofileName("Other2");
    auto outcome = save(edited);
    ASSERT_TRUE(outcome->result && *outcome->result);
    EXPECT_EQ(manager->cachedSubprofiles()->size(), 1u);
    EXPECT_EQ(manager->lastCachedSubprofilesUpdate(), stamp);
    EXPECT_TRUE(manager->subprofileListHasChangedSinceLastLoad());
    EXPECT_TRUE(notifications().empty()) << "not the active profile";
    ASSERT_EQ(events().size(), 1u);
    // The main profile is cached, but the modification event reports no profile watching.
    EXPECT_EQ(readers::value<bool>(events()[0].context, "hasSubprofile"), false);
    // With no active profile, the analytics' user is the account holder's own profile, the main one.
    const auto user = manager->userConsent().addUserContext({});
    EXPECT_EQ(readers::text(user, "subProfileId"), "acct-family");
    EXPECT_EQ(readers::text(user, "subProfileType"), "main profile");
}

// The error branch returns before the cache, the flag and the event are reached, so the old name
// "Kid" has to remain.
TEST_F(SubprofilesUpdateTest, AFailedSaveReachesTheHandlerUnchangedAndChangesNothing) {
    cacheProfiles({profileJson("acct-family", "Alex"), profileJson("p-kid", "Kid", "2024-03-02T08:00:00Z", kKid)});
    const auto cached = manager->cachedSubprofiles();
    routeProfiles(Answer::json(404, "{}"), "PATCH");
    auto edited = edit(cached->back());
    edited.setSubprofileName("Kiddo");
    auto outcome = save(edited);
    ASSERT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->result && !*outcome->result);
    EXPECT_TRUE(outcome->onMain);
    EXPECT_TRUE(outcome->result->error().as<restkit::KolvoError::General>());
    EXPECT_EQ(manager->cachedSubprofiles()->back().displayName(), "Kid");
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
    EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace orvio
