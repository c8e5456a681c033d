// The profile manager against the stand-in user-data service: the family's list in creation order, create a profile,
// list, switch to it, delete it; the parental filter of each family profile; the first profile of an account without
// any.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "dispatch/Clock.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "services/Server.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

std::vector<std::string> names(const SubprofilesManager::Profiles& profiles) {
    std::vector<std::string> out;
    for (const auto& p : profiles) out.push_back(p.displayName().value_or("?"));
    return out;
}

class SubprofilesIntegrationTest : public testing::AppServicesTest {
protected:
    void SetUp() override {
        account = gigya;
        AppServicesTest::SetUp();
        manager = SubprofilesManager::make(gigya, config, {}, nullptr, analytics::AnalyticsEmitter::bus());
    }
    void TearDown() override {
        settle();
        manager.reset();
        AppTest::TearDown();
    }

    template <class T>
    std::optional<T> await(const rx::Publisher<T, SubprofilesError>& publisher) {
        rx::TestSubscriber<T, SubprofilesError> sub(publisher);
        EXPECT_TRUE(runUntil([&] { return sub.isCompleted(); }));
        settle();
        if (auto failure = sub.failure()) ADD_FAILURE() << failure->errorDescription();
        return sub.valueCount() == 1 ? std::optional<T>(sub.values().front()) : std::nullopt;
    }

    std::shared_ptr<testing::FakeGigya> gigya = std::make_shared<testing::FakeGigya>();
    std::shared_ptr<SubprofilesManager> manager;
};

TEST_F(SubprofilesIntegrationTest, CreateListSwitchAndDelete) {
    auto listed = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"Robin", "Alex", "Sky"}));

    auto created = await(manager->createSubprofile({.displayName = "Kim",
                                                    .isChild = true,
                                                    .birthYear = 2016,
                                                    .channelFilter = "jex4wumbly",
                                                    .avatarId = 7,
                                                    .autoSelect = false}));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->displayName(), "Kim");
    EXPECT_EQ(created->parentUid(), "acct-family");

    listed = await(manager->loadSubprofiles(std::nullopt));  // the change mark sends it to the service
    ASSERT_TRUE(listed);
    // Made "now" on the test clock, which is earlier than the fixtures' dates.
    ASSERT_EQ(names(*listed), (std::vector<std::string>{"Kim", "Robin", "Alex", "Sky"}));
    const auto kim = listed->front();
    EXPECT_EQ(kim.uid(), created->uid());
    EXPECT_EQ(kim.birthYear(), 2016);

    std::optional<std::string> changedTo;
    auto observer = foundation::NotificationCenter::defaultCenter()->addObserver(
        SubprofilesManager::activeSubprofileChangedNotification, [&](const foundation::Notification& n) {
            if (const auto* p = std::any_cast<restkit::Subprofile>(&n.object)) changedTo = p->uid();
        });
    manager->setActiveSubprofileWithSegment(SubprofileUserWithSegment{std::nullopt, kim});
    settle();
    EXPECT_EQ(changedTo, kim.uid());
    EXPECT_EQ(manager->parentalFilterChannelIds(), std::vector<std::string>{"jex4wumbly"});

    std::optional<core::Result<core::Void, SubprofilesError>> deleted;
    manager->deleteSubprofile(kim, [&](const core::Result<core::Void, SubprofilesError>& r) { deleted = r; });
    ASSERT_TRUE(runUntil([&] { return deleted.has_value(); }));
    ASSERT_TRUE(*deleted) << deleted->error().errorDescription();
    EXPECT_FALSE(manager->activeSubprofile());

    listed = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"Robin", "Alex", "Sky"}));
}

TEST_F(SubprofilesIntegrationTest, FamilyListFollowsCreationDatesWhereBothProfilesHaveOne) {
    // The service sends Alex (the main profile, made 4 March), Robin (2 March), then Sky (no date). Robin goes before
    // Alex; Sky, without a date, is ordered against nobody and keeps its place.
    const auto listed = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(listed);
    struct Expected {
        const char* uid;
        const char* name;
        std::optional<double> created;
        bool isChild;
    };
    const Expected expected[] = {
        {"p-robin", "Robin", 1709370000, true},      // 2024-03-02T09:00:00Z
        {"acct-family", "Alex", 1709539200, false},  // 2024-03-04T08:00:00Z
        {"p-sky", "Sky", std::nullopt, true},
    };
    ASSERT_EQ(listed->size(), std::size(expected)) << ::testing::PrintToString(names(*listed));
    for (std::size_t i = 0; i < listed->size(); ++i) {
        const auto& p = (*listed)[i];
        const auto& e = expected[i];
        EXPECT_EQ(p.uid(), e.uid) << i;
        EXPECT_EQ(p.displayName(), e.name) << i;
        EXPECT_EQ(p.isChild(), e.isChild) << e.name;
        ASSERT_EQ(p.created().has_value(), e.created.has_value()) << e.name;
        if (e.created) {
            EXPECT_DOUBLE_EQ(p.created()->timeIntervalSince1970(), *e.created) << e.name;
        }
    }
    const auto cached = manager->cachedSubprofiles();
    ASSERT_TRUE(cached);
    EXPECT_EQ(names(*cached), names(*listed)) << "the family list is what the manager keeps";
}

TEST_F(SubprofilesIntegrationTest, ActiveProfileSetsTheParentalFilterOfItsChildChannels) {
    const auto listed = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(listed);
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> channelIds;
    };
    const Case cases[] = {
        {"Sky", std::vector<std::string>{"jex3", "jex4wumbly"}},  // both child channels
        {"Robin", std::vector<std::string>{"jex4wumbly"}},        // the children's channel only
        {"Alex", std::nullopt},                                   // an adult profile filters nothing
    };
    for (const auto& c : cases) {
        const auto found = std::find_if(listed->begin(), listed->end(),
                                        [&](const restkit::Subprofile& p) { return p.displayName() == c.name; });
        ASSERT_NE(found, listed->end()) << c.name;
        manager->setActiveSubprofileWithSegment(SubprofileUserWithSegment{std::nullopt, *found});
        settle();
        ASSERT_TRUE(manager->activeSubprofile()) << c.name;
        EXPECT_EQ(manager->activeSubprofile()->uid(), found->uid()) << c.name;
        EXPECT_EQ(manager->parentalFilterChannelIds(), c.channelIds) << c.name;
    }
}

TEST_F(SubprofilesIntegrationTest, AccountWithoutProfilesGetsItsFirstProfileOnLoad) {
    // The linked account is the stand-in's "acct-new": its Kolvo token is asked for that uid, and its profile list
    // answers "dataset does not exist".
    gigya->accountUid = "acct-new";
    gigya->name = "Jo";
    gigya->mail = "jo@viewer.example";

    const auto listed = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const auto first = listed->front();
    EXPECT_EQ(first.uid(), "acct-new") << "the account's main profile";
    EXPECT_FALSE(first.parentUid());
    EXPECT_EQ(first.displayName(), "Jo") << "named after the linked account";
    EXPECT_FALSE(first.isChild());
    // The first avatar of the stand-in's list that carries a numeric id and no child channel tag.
    EXPECT_EQ(first.avatarId(), 1);
    EXPECT_EQ(first.avatar(), server_->origin() + "/images/i/avatars/fox.png");
    EXPECT_EQ(first.avatarAccessibilityText(), "Fox");
    EXPECT_FALSE(manager->activeSubprofile()) << "the first profile is not made active";
    EXPECT_FALSE(manager->parentalFilterChannelIds());

    // Past the write-read interval the list is asked for again and the service holds only the new profile.
    advance(SubprofilesManager::kolvoWriteReadInterval + 1);
    const auto again = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 1u);
    EXPECT_EQ(again->front().uid(), "acct-new");
    EXPECT_EQ(again->front().displayName(), "Jo");
    EXPECT_EQ(again->front().avatarId(), 1);
}

TEST_F(SubprofilesIntegrationTest, ChildProfilePlaysOnlyWhatItsChannelsCarry) {
    // Links are resolved over the shared configuration: the environment's, which the manager was given too.
    const auto listed = await(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(listed);
    const auto robin = std::find_if(listed->begin(), listed->end(),
                                    [](const restkit::Subprofile& p) { return p.displayName() == "Robin"; });
    ASSERT_NE(robin, listed->end());
    ASSERT_EQ(robin->channelFilter(), "jex4wumbly");
    manager->setActiveSubprofileWithSegment(SubprofileUserWithSegment{std::nullopt, *robin});
    settle();

    struct Case {
        const char* link;
        bool eligible;
    };
    const Case cases[] = {
        {"orvio://channel/jex4wumbly", true},
        {"orvio://channel/jex4", false},
        {"orvio://channel/jex3", false},
        {"orvio://show/tiny-engineers", true},   // tagged with the children's channel
        {"orvio://show/code-club", false},       // the youth channel
        {"orvio://show/harbour-lights", false},  // the main channel only
        {"orvio://video/TNEN0101", true},
        {"orvio://video/HRBL0103", false},
        {"orvio://video/NOSUCH0101", false},  // the catalogue does not know it
        {"orvio://search", true},
        {"orvio://home", false},
    };
    for (const auto& c : cases) {
        std::optional<bool> answer;
        bool onMain = false;
        manager->eligibleToPlay(JEXLink(c.link), [&](bool eligible) {
            answer = eligible;
            onMain = dispatch::isMainThread();
        });
        EXPECT_FALSE(answer) << c.link << ": never before the call returns";
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); })) << c.link;
        EXPECT_EQ(answer, c.eligible) << c.link;
        EXPECT_TRUE(onMain) << c.link;
    }
}

}  // namespace
}  // namespace orvio
