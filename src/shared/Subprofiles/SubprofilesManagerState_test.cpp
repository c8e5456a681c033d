// The active profile, its parental ids and notifications, the unlink observer, and the profile errors.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/NotificationCenter.h"
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"

namespace orvio {
namespace {

using testing::PostedNotification;
using testing::profile;

// Assigns active profiles to the fixture's manager and checks what changes at once and what
// follows later. The profile, its uid and the parental ids can be read as soon as
// setActiveSubprofile() returns, while the user reset and the notification wait for a main-queue
// task, so tests call settle() before they look at what was posted. Where only one step matters,
// clearNotifications() first drops what the set-up recorded. The error and focus tests at the end
// need no manager.
constexpr const char* kChanged = "ActiveSubprofileChanged";
constexpr const char* kReassigned = "ReassignedActiveSubprofile";

class SubprofilesStateTest : public testing::SubprofilesFixture {
protected:
    // Reduces the recorded notifications to name and profile uid, so that a test compares the
    // whole sequence in one go. The thread check is an EXPECT because the function must still
    // return its list after a failure.
    std::vector<std::pair<std::string, std::optional<std::string>>> posted() const {
        std::vector<std::pair<std::string, std::optional<std::string>>> out;
        for (const auto& n : notifications()) {
            EXPECT_TRUE(n.onMain) << n.name;
            out.emplace_back(n.name, n.objectUid);
        }
        return out;
    }
};

// Changed is posted when the uid or the channel filter differs from the previous profile,
// Reassigned when neither does. Going from "jex3" to "jex4wumbly" under the uid p-kid is therefore
// a change, and none after none is a reassignment.
TEST_F(SubprofilesStateTest, EachAssignmentResetsTheUserAndPostsChangedOrReassignedLater) {
    const auto kid = profile("p-kid", "Kid", R"(,"isChild":true,"channelFilter":"jex3")");
    const auto kidRefiltered = profile("p-kid", "Kid", R"(,"isChild":true,"channelFilter":"jex4wumbly")");
    const auto adult = profile("p-adult", "Adult");

    manager->setActiveSubprofile(std::nullopt);  // none after none
    EXPECT_TRUE(posted().empty()) << "the task runs later, on the main queue";
    EXPECT_EQ(userResets(), 0);
    settle();
    manager->setActiveSubprofile(kid);
    // Settling after each assignment lets its task run while its own profile is still the active
    // one. Assignments made back to back would be reported with the last profile only, as the next
    // test shows.
    settle();
    manager->setActiveSubprofile(kid);  // same uid, same filter
    settle();
    manager->setActiveSubprofile(kidRefiltered);  // same uid, another filter
    settle();
    manager->setActiveSubprofile(adult);
    settle();
    manager->setActiveSubprofile(std::nullopt);
    settle();

    using P = std::pair<std::string, std::optional<std::string>>;
    // The uid is that of the profile active after the assignment, not of the one it replaced, so
    // leaving the adult for no profile posts Changed without a uid.
    EXPECT_EQ(posted(), (std::vector<P>{{kReassigned, std::nullopt},
                                        {kChanged, "p-kid"},
                                        {kReassigned, "p-kid"},
                                        {kChanged, "p-kid"},
                                        {kChanged, "p-adult"},
                                        {kChanged, std::nullopt}}));
    // One reset for each of the six assignments, the two reassignments included.
    EXPECT_EQ(userResets(), 6);
}

TEST_F(SubprofilesStateTest, TwoAssignmentsBeforeTheMainQueueRunsBothPostTheLatestProfile) {
    manager->setActiveSubprofile(profile("p-a", "A"));
    settle();
    // Drops the notification for A, so that the list below holds only what the two queued tasks
    // post. B is replaced before its task runs and is never named.
    clearNotifications();
    manager->setActiveSubprofile(profile("p-b", "B"));
    manager->setActiveSubprofile(profile("p-c", "C"));
    settle();
    using P = std::pair<std::string, std::optional<std::string>>;
    // Each task compares C with its own old value (A, then B).
    EXPECT_EQ(posted(), (std::vector<P>{{kChanged, "p-c"}, {kChanged, "p-c"}}));
}

// Ids exist only for a child profile whose filter keeps at least one known child channel. In the
// other cases they are nullopt, never an empty list, and the type falls back to allChannels.
TEST_F(SubprofilesStateTest, ParentalIdsFollowTheActiveChildProfile) {
    struct Case {
        const char* name;
        // Further JSON members for the profile, with a leading comma because they continue an
        // object that is already open.
        std::optional<std::string> extra;  // none: no active profile
        std::optional<std::vector<std::string>> ids;
        // Three states: nullopt without an active profile, false for an adult, true for a child.
        std::optional<bool> isChild;
        JEXParentalFilterType type;
    };
    using Ids = std::vector<std::string>;
    // Matching is case-sensitive, so "JEX3" is dropped. Repeated ids are kept, and the type
    // depends on which channels occur, not on how often: Wumbly twice is still jexWumblyOnly. In
    // the raw string the \t stays two characters; JSON parsing makes it a tab, so the trimming is
    // tried on more than spaces.
    const Case cases[] = {
        {"no profile", std::nullopt, std::nullopt, std::nullopt, JEXParentalFilterType::allChannels},
        {"adult with a filter", R"(,"channelFilter":"jex3")", std::nullopt, false, JEXParentalFilterType::allChannels},
        {"child without filter", R"(,"isChild":true)", std::nullopt, true, JEXParentalFilterType::allChannels},
        {"child, empty filter", R"(,"isChild":true,"channelFilter":"")", std::nullopt, true,
         JEXParentalFilterType::allChannels},
        {"child, unknown ids only", R"(,"isChild":true,"channelFilter":"talvery,JEX3")", std::nullopt, true,
         JEXParentalFilterType::allChannels},
        {"child, mixed and blanks", R"(,"isChild":true,"channelFilter":" jex3,abc-kids,\tjex4wumbly ")",
         Ids{"jex3", "jex4wumbly"}, true, JEXParentalFilterType::jexBexilAndWumblyOnly},
        {"child, Wumbly twice", R"(,"isChild":true,"channelFilter":"jex4wumbly,jex4wumbly")",
         Ids{"jex4wumbly", "jex4wumbly"}, true, JEXParentalFilterType::jexWumblyOnly},
        {"child, Bexil", R"(,"isChild":true,"channelFilter":"jex3")", Ids{"jex3"}, true,
         JEXParentalFilterType::jexBexilOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves all the cases, and the uid stays p-1, so the ids have to follow the
        // filter even when the uid does not change. Values left over from the case before would
        // show up here.
        manager->setActiveSubprofile(c.extra ? std::optional(profile("p-1", "P", *c.extra)) : std::nullopt);
        // Recomputed at once, on the assigning thread.
        EXPECT_EQ(manager->parentalFilterChannelIds(), c.ids);
        EXPECT_EQ(manager->isActiveSubprofileChild(), c.isChild);
        EXPECT_EQ(manager->parentalFilterType(), c.type);
        // The single string is built from the ids that were kept, so blanks and unknown ids of the
        // profile's own filter do not appear in it.
        EXPECT_EQ(manager->parentalFilterChannelId(),
                  c.ids ? std::optional<std::string>(restkit::ChannelFilter::join(*c.ids)) : std::nullopt);
    }
}

// No input and input with nothing usable both give nullopt. The result keeps the order of the
// input, not that of the child list: "jex4wumbly , jex3,jex4" gives jex4wumbly, then jex3, and
// loses jex4.
TEST_F(SubprofilesStateTest, ValidatedChannelIdsTrimAndKeepOnlyChildChannels) {
    const std::vector<std::string> child{"jex3", "jex4wumbly"};
    using V = JEXParentalFilterChannelIdProvider;
    EXPECT_EQ(V::validatedChanneldIds(std::nullopt, child), std::nullopt);
    EXPECT_EQ(V::validatedChanneldIds(",, ,", child), std::nullopt);
    EXPECT_EQ(V::validatedChanneldIds("jex4wumbly , jex3,jex4", child),
              (std::vector<std::string>{"jex4wumbly", "jex3"}));
    // Whole ids only: a prefix of a child channel is not one.
    EXPECT_EQ(V::validatedChanneldIds("jex4", child), std::nullopt);
}

// The choice made with a segment outlives the unlinking while the active profile does not, so
// afterwards the two getters differ and one cannot stand in for the other.
TEST_F(SubprofilesStateTest, SegmentedAssignmentSetsTheActiveProfileAndUnlinkForgetsAllButThePickersChoice) {
    // Gives the cache and its update time a value, without which the checks after the unlinking
    // would hold even if nothing had been cleared.
    cacheProfiles({testing::profileJson("acct-family", "Alex")});
    const auto kid = profile("p-kid", "Kid", R"(,"isChild":true,"channelFilter":"jex3")");
    manager->setActiveSubprofileWithSegment(SubprofileUserWithSegment{std::nullopt, kid});
    EXPECT_EQ(manager->activeSubprofile(), kid);
    settle();
    clearNotifications();

    // Posted from another thread; the state is written on the main queue.
    std::thread([] {
        foundation::NotificationCenter::defaultCenter()->post(SubprofilesManager::linkAccountStateUnLinkedNotification);
    }).join();
    // join() only guarantees that the notification was posted. The clearing is a main-queue task,
    // which runs here.
    settle();

    EXPECT_FALSE(manager->cachedSubprofiles());
    EXPECT_FALSE(manager->lastCachedSubprofilesUpdate());
    EXPECT_TRUE(manager->cachedSubprofilesIsEmpty());
    EXPECT_FALSE(restkit::Kolvo::shared().auth()) << "the user-data client's authentication is cleared";
    EXPECT_FALSE(manager->activeSubprofile());
    EXPECT_FALSE(manager->parentalFilterChannelIds());
    ASSERT_TRUE(manager->activeSubprofileWithSegment());
    EXPECT_EQ(manager->activeSubprofileWithSegment()->subprofile, kid);
    using P = std::pair<std::string, std::optional<std::string>>;
    // Unlinking follows the same rule as an assignment: from the kid to none is Changed, and from
    // none to none, in the second round below, is Reassigned.
    EXPECT_EQ(posted(), (std::vector<P>{{kChanged, std::nullopt}}));

    clearNotifications();
    foundation::NotificationCenter::defaultCenter()->post(SubprofilesManager::linkAccountStateUnLinkedNotification);
    settle();
    EXPECT_EQ(posted(), (std::vector<P>{{kReassigned, std::nullopt}})) << "unlinking with no profile active";
}

// The manager writes on the main queue only (answers from the networking thread hop there first) while other
// threads read: the user-data layer the active uid, analytics the user context. With the hop or the read lock gone
// the race detector reports this test; every read sees a whole value.
TEST_F(SubprofilesStateTest, ReadersOnOtherThreadsSeeWholeValuesWhileMainWrites) {
    const auto kid = profile("p-kid", "Kid", R"(,"isChild":true,"channelFilter":"jex3")");
    const auto adult = profile("p-adult", "Adult");
    // Both are shared between the threads, so they are atomic; as plain variables they would be a
    // data race of the test's own.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto active = manager->activeSubprofile();
            // No profile is a valid reading too, since the thread may run before the first
            // assignment.
            if (active) {
                EXPECT_TRUE(active->uid() == "p-kid" || active->uid() == "p-adult") << active->uid();
            }
            // Takes one value and checks that one, because two calls could fall on either side of
            // a write. Each round caches two profiles, so any other size would be a half-written
            // list.
            if (const auto cached = manager->cachedSubprofiles()) {
                EXPECT_EQ(cached->size(), 2u);
            }
            (void)manager->parentalFilterChannelIds();
            (void)manager->activeSubprofileWithSegment();
            (void)manager->lastCachedSubprofilesUpdate();
            ++reads;
        }
    });
    // Rounds 0, 1 and 2 assign kid, adult, kid, which is why p-kid is expected at the end.
    for (int round = 0; round < 3; ++round) {
        cacheProfiles({testing::profileJson("p-adult", "Adult"), testing::profileJson("p-kid", "Kid")});
        manager->setActiveSubprofile(round % 2 ? adult : kid);
        settle();
    }
    // The rounds may be over before the thread has read anything, so the loop is not stopped until
    // one full pass was counted.
    ASSERT_TRUE(runUntil([&] { return reads.load() > 0; }));
    done = true;
    // The thread captures the test's locals by reference, so it has to end before they go out of
    // scope.
    reader.join();
    ASSERT_TRUE(manager->cachedSubprofiles());
    EXPECT_EQ(manager->activeSubprofile()->uid(), "p-kid");
}

// The free function follows a single manager, the environment's, and reads its state directly, so
// it needs no settle() to see a new profile.
TEST_F(SubprofilesStateTest, TheEnvironmentsManagerIsTheSourceOfTheActiveUid) {
    EXPECT_EQ(activeSubprofileUid(), std::nullopt);
    manager->setActiveSubprofile(profile("p-kim", "Kim"));
    EXPECT_EQ(activeSubprofileUid(), "p-kim") << "at once, before the main-queue task";
    auto other = makeManager();
    other->setActiveSubprofile(profile("p-robin", "Robin"));
    EXPECT_EQ(activeSubprofileUid(), "p-kim") << "another manager is not the environment's";
    manager->setActiveSubprofile(std::nullopt);
    EXPECT_EQ(activeSubprofileUid(), std::nullopt);
    // Runs the tasks queued by the three assignments, so that none is left over when the test
    // ends.
    settle();
}

// A Kolvo error passes on its own text. The other cases with a detail put a fixed prefix before
// it, and an absent detail is replaced by "No more information available".
TEST(SubprofilesErrorTest, DescribesEachCase) {
    // Its text is compared with errorDescription() and not with a literal, so the test does not
    // depend on the wording of that error.
    const auto kolvo = restkit::KolvoError::datasetDoesNotExist();
    struct Case {
        SubprofilesError error;
        std::string description;
    };
    const Case cases[] = {
        {SubprofilesError::kolvoError(kolvo), kolvo.errorDescription()},
        {SubprofilesError::linkedAccountError(""), "Linked account error: "},
        {SubprofilesError::linkedAccountError("gone"), "Linked account error: gone"},
        {SubprofilesError::avatarsUnavailable(std::nullopt), "No available avatars: No more information available"},
        {SubprofilesError::avatarsUnavailable(
             SubprofilesError::AvatarsLoadError(restkit::LoaderError::serverError(nullptr))),
         "No available avatars: Unknown server error"},
        {SubprofilesError::unknown(std::nullopt), "Unknown error: No more information available"},
        {SubprofilesError::unknown("Unable to initialize avatar loader"),
         "Unknown error: Unable to initialize avatar loader"},
        {SubprofilesError::mainSubprofileNotDeletable(), "The main subprofile cannot be deleted"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.errorDescription(), c.description);
}

// The observer is added through the constant and the post uses the literal, which pins the
// constant's value. The list is checked right after post(), so delivery has to be synchronous.
TEST(SubprofilesErrorTest, TheRailCellFocusNotificationReachesItsObservers) {
    auto center = foundation::NotificationCenter::make();
    std::vector<std::string> seen;
    auto observer = center->addObserver(kRailCellDidUpdateFocusNotification,
                                        [&](const foundation::Notification& n) { seen.push_back(n.name); });
    center->post("RailCellDidUpdateFocus");
    EXPECT_EQ(seen, std::vector<std::string>{"RailCellDidUpdateFocus"});
}

}  // namespace
}  // namespace orvio
