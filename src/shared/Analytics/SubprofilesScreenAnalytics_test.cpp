// The profile screens' analytics identities.
#include "shared/Analytics/SubprofilesScreenAnalytics.h"

#include <gtest/gtest.h>

#include "shared/Config/JEXConfig.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using SSA = SubprofilesScreenAnalytics;

// There are twelve `Screen` values but thirteen cases, since the avatar list has one identity for
// creating and another for editing a profile.
TEST(SubprofilesScreenAnalytics, ThirteenScreens) {
    struct Case {
        SSA screen;
        const char* id;
        const char* title;
        const char* href;
    };
    // The texts are spelled out here instead of being taken from the class, so changing an id,
    // title or path in `identity()` fails this test until the table is changed as well. A new
    // screen has to be added by hand; nothing here walks the enumeration.
    const Case cases[] = {
        {SSA::avatarList(SSA::Context::create), "choose-avatar-sub-profile", "Choose Avatar",
         "/settings/subprofiles/create/avatar"},
        {SSA::avatarList(SSA::Context::edit), "edit-avatar-sub-profile", "Edit Profile Avatar",
         "/settings/subprofiles/edit/avatar"},
        {SSA::switchSubprofile(), "select-sub-profile", "Who's Watching", "/settings/subprofiles"},
        {SSA::createSubprofileName(), "name-sub-profile", "Name Profile", "/settings/subprofiles/create/display-name"},
        {SSA::createSubprofileType(), "profile-type-sub-profile", "Is this a childrens profile",
         "/settings/subprofiles/create/profile-type"},
        {SSA::createSubprofileBirthYear(), "birth-year-sub-profile", "Child's year of birth",
         "/settings/subprofiles/create/birth-year"},
        {SSA::createSubprofileChannels(), "recommend-channel-sub-profile", "Children Shows we recommend",
         "/settings/subprofiles/create/channel-selection"},
        {SSA::editSubprofile(), "edit-sub-profile", "Edit Profile", "/settings/subprofiles/edit"},
        {SSA::editSubprofileName(), "edit-name-sub-profile", "Edit Profile Name",
         "/settings/subprofiles/edit/display-name"},
        {SSA::editSubprofileBirthYear(), "edit-child-birth-year-sub-profile", "Edit Child Profile Year of Birth",
         "/settings/subprofiles/edit/birth-year"},
        {SSA::editSubprofileChannels(), "edit-channel-selection-sub-profile", "Edit Channel Selection",
         "/settings/subprofiles/edit/channel-selection"},
        {SSA::deleteSubprofile(), "delete-sub-profile", "Delete Profile", "/settings/subprofiles/delete"},
        {SSA::clearViewingHistory(), "clear-viewing-history", "Clear Viewing History",
         "/settings/subprofiles/clear-viewing-history"},
    };
    for (const auto& c : cases) {
        // Calls go through the base reference, the way a caller that knows just `AnalyticsGTM`
        // sees the screen, so the overrides are reached by virtual dispatch.
        const AnalyticsGTM& gtm = c.screen;
        EXPECT_EQ(gtm.id(), c.id);
        EXPECT_EQ(gtm.gTitle(), c.title) << c.id;
        EXPECT_EQ(gtm.href(), c.href) << c.id;
        // Base address and path joined with nothing between them.
        EXPECT_EQ(gtm.canonicalUrl(), std::string("https://www.orvio.example") + c.href) << c.id;
        EXPECT_EQ(gtm.uri(), std::string("orvio://screen/") + c.id) << c.id;
        EXPECT_EQ(gtm.contentType(), "screen") << c.id;
        EXPECT_EQ(gtm.screenType(), "Sub Profile") << c.id;
        // This and the next three checks cover answers that `SubprofilesScreenAnalytics` does not
        // override; a changed default in the base class would show up here.
        EXPECT_EQ(gtm.contentSource(), "orvio") << c.id;
        EXPECT_EQ(gtm.programId(), std::nullopt) << c.id;
        EXPECT_FALSE(gtm.linkReferrer()) << c.id;
        EXPECT_FALSE(gtm.renderContextType()) << c.id;
    }
    // Pins the constant itself, because the loop compares against a literal address and not
    // against `analyticsBaseUri`.
    EXPECT_EQ(std::string(JEXConfig::analyticsBaseUri), "https://www.orvio.example");
    // The screen is the same on both sides, so the values differ by context alone, which equality
    // must therefore include.
    EXPECT_NE(SSA::avatarList(SSA::Context::create), SSA::avatarList(SSA::Context::edit));
    EXPECT_EQ(SSA::switchSubprofile().context(), std::nullopt);
}

using SubprofilesScreenAnalyticsTest = testing::AppTest;

// Follows one screen into the record that the base class builds from its overrides. The edit
// context is chosen so that the title and path prove the context was carried along.
TEST_F(SubprofilesScreenAnalyticsTest, ScreenRecordAndConfigurationComeFromTheDefaults) {
    const auto screen = SSA::avatarList(SSA::Context::edit);
    EXPECT_EQ(screen.jexConfig(), config);
    const auto record = screen.screenAnalyticsContext();
    // The record's screen id is the screen type, not the screen's own id; that one arrives as the
    // content id checked below. All profile screens therefore share this value.
    EXPECT_EQ(record->screenID(), "Sub Profile");
    EXPECT_EQ(record->type(), "Sub Profile");
    EXPECT_EQ(record->title(), "Edit Profile Avatar");
    EXPECT_EQ(record->uri(), "orvio://screen/edit-avatar-sub-profile");
    EXPECT_EQ(record->contentID(), "edit-avatar-sub-profile");
    EXPECT_EQ(record->canonicalURLString(), "https://www.orvio.example/settings/subprofiles/edit/avatar");
    // Guards the dereference on the next line by ending the test when there is no content type.
    ASSERT_TRUE(record->contentType());
    EXPECT_EQ(record->contentType()->value(), "screen");
}

}  // namespace
}  // namespace orvio
