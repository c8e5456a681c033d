/*
 * Drives edit records through their setters and checks what the getters, the written-out dataset
 * and the equality operator answer. The records sit over a small stored profile or over none, so
 * both sources of a value are covered: the stored dataset and the pending values laid over it. A
 * test usually sets a value, reads it back, then withdraws or replaces it on the same record, so
 * the order of the calls matters. Only the main-profile test hands in a manager of its own; the
 * other records use the one that the fixture's environment provides.
 */
#include "shared/Subprofiles/EditedSubprofile.h"

#include <gtest/gtest.h>

#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using Opt = std::optional<std::string>;

// The result of make is dereferenced at once, so callers must pass a uid and a dataset from which
// a profile can be made. An empty dataset is enough, as the equality test shows with "p2".
restkit::Subprofile profileWith(std::string uid, restkit::Dataset dataset) {
    restkit::DatasetContainer container;
    container.uid = std::move(uid);
    container.datasetNamespace = "profile";
    container.dataset = std::move(dataset);
    return *restkit::Subprofile::make(std::move(container));
}

// The stored year 2016 is what the year table falls back to, giving age 7 in 2023. The filter is
// stored even when it is empty, so a case that needs no filter at all has to start without a
// profile.
restkit::Subprofile childWithFilter(std::string filter) {
    return profileWith("kid-1", {{"displayName", std::string("Kid")},
                                 {"isChild", true},
                                 {"birthYear", std::int64_t{2016}},
                                 {"channelFilter", std::move(filter)}});
}

// The virtual clock starts in November 2023, so "this year" is 2023 in every time zone.
/// The records read the environment's profile manager unless given one.
class EditedSubprofileTest : public testing::AppTest {};

// With no stored profile there is nothing to fall back to: a getter answers none until its own
// value is set, and isChild and isMainProfile have no setter that could change that.
TEST_F(EditedSubprofileTest, ANewProfileAnswersFromItsPendingValuesAlone) {
    EditedSubprofile edited(std::nullopt);
    EXPECT_FALSE(edited.hasPendingChanges());
    EXPECT_EQ(edited.subprofileName(), std::nullopt);
    EXPECT_EQ(edited.isChild(), std::nullopt);
    EXPECT_EQ(edited.isMainProfile(), std::nullopt);
    EXPECT_EQ(edited.pendingDataset(), std::nullopt);

    edited.setSubprofileName("Sam");
    edited.setYob("2015");
    EXPECT_TRUE(edited.hasPendingChanges());
    EXPECT_EQ(edited.subprofileName(), Opt("Sam"));
    EXPECT_EQ(edited.yob(), Opt("2015"));
    // 2023 minus the pending year 2015.
    EXPECT_EQ(edited.asAge(), 8);
    EXPECT_EQ(edited.pendingDataset(), std::nullopt) << "nothing stored to write over";
}

// Follows one record through the life of a pending value: read through to the stored one, shadow
// it, withdraw it, then write it out.
TEST_F(EditedSubprofileTest, PendingValuesShadowTheStoredOnesUntilWithdrawn) {
    EditedSubprofile edited(profileWith("p1", {{"displayName", std::string("Alex")},
                                               {"isChild", false},
                                               {"avatarId", std::int64_t{3}},
                                               {"avatar", std::string("https://a/3.png")}}));
    EXPECT_EQ(edited.subprofileName(), Opt("Alex"));
    EXPECT_EQ(edited.avatarId(), 3);
    EXPECT_EQ(edited.isChild(), false);

    edited.setSubprofileName("Alex");  // writing the stored value back still counts
    EXPECT_TRUE(edited.hasPendingChanges());
    // Writing none is the way to undo an edit. The stored name answers again, and as this was the
    // only pending value the record counts as unchanged.
    edited.setSubprofileName(std::nullopt);
    EXPECT_FALSE(edited.hasPendingChanges());

    edited.setAvatarId(7);
    edited.setAvatarURL("https://a/7.png");
    EXPECT_EQ(edited.avatarId(), 7);
    // Two values are pending here, so the written-out dataset should differ from the stored one
    // under two keys. The URL goes under "avatar", not under a key named after its setter.
    const auto dataset = edited.pendingDataset();
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->at("avatarId"), restkit::DatasetValue(std::int64_t{7}));
    EXPECT_EQ(dataset->at("avatar"), restkit::DatasetValue(std::string("https://a/7.png")));
    EXPECT_EQ(dataset->at("displayName"), restkit::DatasetValue(std::string("Alex"))) << "untouched keys stay";
    EXPECT_EQ(dataset->at("isChild"), restkit::DatasetValue(false));
    EXPECT_EQ(dataset->count("birthYear"), 0u) << "no key is added for an absent pending value";
}

// The age is worked out from whichever year yob would answer, pending first and then stored.
TEST_F(EditedSubprofileTest, YearOfBirthTextsAndAges) {
    struct Case {
        Opt written;
        Opt read;  // the stored year is 2016
        std::optional<std::int64_t> age;
    };
    // The year is kept as a number, so its text is not kept as typed: "0042" reads back as "42"
    // and gives 2023 - 42 = 1981, and a leading plus sign is dropped.
    const Case cases[] = {
        {"2013", "2013", 10},  {"0042", "42", 1981},
        {"2024", "2024", -1},  // a year in the future is a negative age, unbounded
        {"20x4", "2016", 7},   // does not parse: the pending year is withdrawn
        {"", "2016", 7},       {std::nullopt, "2016", 7},
        {"+2013", "2013", 10},
    };
    for (const auto& c : cases) {
        EditedSubprofile edited(childWithFilter("jex3"));
        // A pending year is set first so that a text that does not parse must clear it. If the old
        // value were merely left alone, the "20x4" case would read 2010 and age 13 instead of the
        // stored 2016 and 7.
        edited.setYob("2010");
        edited.setYob(c.written);
        EXPECT_EQ(edited.yob(), c.read) << c.written.value_or("<none>");
        EXPECT_EQ(edited.asAge(), c.age) << c.written.value_or("<none>");
    }
    // A stored profile without a birth year behaves like no year at all: no text and no age.
    EditedSubprofile adult(profileWith("a", {{"isChild", false}}));
    EXPECT_EQ(adult.yob(), std::nullopt);
    EXPECT_EQ(adult.asAge(), std::nullopt);
}

// Switching a channel on removes its id wherever it stands and appends it; switching it off only
// removes it.
TEST_F(EditedSubprofileTest, ChannelSwitchesEditTheFilterInTheOrderSwitchedOn) {
    struct Step {
        enum { Wumbly, Bexil } channel;
        bool on;
        const char* filter;
    };
    struct Case {
        Opt stored;
        std::vector<Step> steps;
    };
    // The steps of a case run on one record, so each expected filter is the input of the next
    // step. In the fourth case "jex3," holds two items, "jex3" and an empty one, and joining them
    // with the new id gives two commas in a row. An empty text holds no items, so the fifth case
    // gets no leading comma.
    const Case cases[] = {
        {"jex3",
         {{Step::Wumbly, true, "jex3,jex4wumbly"}, {Step::Bexil, false, "jex4wumbly"}, {Step::Wumbly, false, ""}}},
        {std::nullopt, {{Step::Bexil, true, "jex3"}, {Step::Bexil, false, ""}}},
        {"jex3,jex1", {{Step::Bexil, true, "jex1,jex3"}}},      // switched on again: moves to the end
        {"jex3,", {{Step::Wumbly, true, "jex3,,jex4wumbly"}}},  // items kept as they stand
        {"", {{Step::Wumbly, true, "jex4wumbly"}}},
        {"jex4wumbly,jex4wumbly", {{Step::Wumbly, false, ""}}},  // every copy goes
    };
    for (const auto& c : cases) {
        // A case without a stored filter runs on a record without a profile.
        EditedSubprofile edited(c.stored ? std::optional(childWithFilter(*c.stored)) : std::nullopt);
        for (const auto& step : c.steps) {
            if (step.channel == Step::Wumbly) {
                edited.setJEXWumblyFilter(step.on);
            } else {
                edited.setJEXBexilFilter(step.on);
            }
            EXPECT_EQ(edited.channelFilter(), Opt(step.filter)) << c.stored.value_or("<none>");
        }
        EXPECT_TRUE(edited.hasPendingChanges()) << "the empty filter is a pending value, not none";
    }
}

// The filter is set as a pending value over no stored profile, so it alone decides both switches.
TEST_F(EditedSubprofileTest, SwitchStatesReadTheWholeFilterText) {
    struct Case {
        Opt filter;
        bool wumbly;
        bool bexil;
    };
    const Case cases[] = {
        {std::nullopt, false, false},    {"", false, false}, {"jex3", false, true}, {"jex4wumbly", true, false},
        {"jex3,jex4wumbly", true, true},
    };
    for (const auto& c : cases) {
        EditedSubprofile edited(std::nullopt);
        edited.setChannelFilter(c.filter);
        EXPECT_EQ(edited.wumblyFilterIsOn(), c.wumbly) << c.filter.value_or("<none>");
        EXPECT_EQ(edited.bexilFilterIsOn(), c.bexil) << c.filter.value_or("<none>");
    }
}

// Records a and b differ in their stored names but share a uid, which is enough for equality; the
// stored dataset is not compared.
TEST_F(EditedSubprofileTest, EqualityComparesTheStoredUidAndThePendingValues) {
    EditedSubprofile a(profileWith("p1", {{"displayName", std::string("One")}}));
    EditedSubprofile b(profileWith("p1", {{"displayName", std::string("Other name")}}));
    EditedSubprofile c(profileWith("p2", {}));
    EditedSubprofile none1(std::nullopt);
    EditedSubprofile none2(std::nullopt);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(none1 == none2);
    EXPECT_FALSE(a == none1);
    // A value pending on one side only breaks the equality, and setting the same value on the
    // other side restores it.
    b.setChannelFilter("jex3");
    EXPECT_FALSE(a == b);
    a.setChannelFilter("jex3");
    EXPECT_TRUE(a == b);
    a.setAvatarAccessibilityText("");
    EXPECT_FALSE(a == b) << "an empty value differs from none";
}

// Main or not is decided by comparing the stored uid with the account's, so without a stored
// profile the answer is none rather than false.
TEST_F(EditedSubprofileTest, TheMainProfileIsTheOneWhoseUidIsTheAccountsAsTheManagerTells) {
    testing::ConfigFixture configFixture;
    auto account = std::make_shared<testing::FakeGigya>();
    account->accountUid = "acct-1";
    const auto manager =
        SubprofilesManager::make(account, configFixture.make({.unitTestHost = true, .withRemote = false}), {}, nullptr,
                                 analytics::AnalyticsEmitter::bus());
    EXPECT_EQ(EditedSubprofile(profileWith("acct-1", {}), manager).isMainProfile(), true);
    EXPECT_EQ(EditedSubprofile(profileWith("kid-1", {}), manager).isMainProfile(), false);
    EXPECT_EQ(EditedSubprofile(std::nullopt, manager).isMainProfile(), std::nullopt);
    // The manager shares this account object, so the change reaches it without building a new one.
    // The profile that was the main one a moment ago now answers false.
    account->accountUid = std::nullopt;  // no linked account: no profile is the main one
    EXPECT_EQ(EditedSubprofile(profileWith("acct-1", {}), manager).isMainProfile(), false);
}

}  // namespace
}  // namespace orvio
