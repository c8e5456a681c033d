// The Channels & Categories tab against the stand-in services in this process.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// The lists come from the services and are not scripted by these tests, so the checks ask for
// counts above zero and a few known titles, not for exact lists.
class ChannelsCategoriesIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(ChannelsCategoriesIntegrationTest, TheTabLoadsTheCataloguesChannelsAndCategories) {
    // Marks the account check as just done, so that showing the screen does not start one.
    ReconsentCheckController().setLastCheckTime(now());
    ui::testing::Harness harness;
    auto c = JEXChannelsCategoryCoordinator::make(JEXScreenType::ChannelsCategories{});
    harness.setRoot(c->rootViewController());
    c->start();
    // The placeholder is one shared object, so a different pointer means that loaded lists have
    // arrived. A failed load keeps the placeholder and ends here as a timeout.
    ASSERT_TRUE(
        runUntil([&] { return c->channelsViewController()->viewModel() != JEXChannelsCategoryViewModel::empty(); }));
    harness.settle();
    const auto& model = *c->channelsViewController()->viewModel();
    // Section 0 is the logo heading, 1 the channels and 2 the categories.
    EXPECT_EQ(model.sectionCount(), 3);
    EXPECT_GT(model.itemCount(1), 0);
    EXPECT_GT(model.itemCount(2), 0);
    EXPECT_EQ(model.itemLink({1, 0})->path().empty(), false);
    EXPECT_FALSE(harness.presentedAlert());
    EXPECT_NE(harness.describe().find("Categories"), std::string::npos);
}

// Every tile of the served lists says what it is without focus: a channel its logo's spoken text, a category its
// title over its thumbnail.
TEST_F(ChannelsCategoriesIntegrationTest, EveryTileOfTheServedListsShowsItsImageAndText) {
    ReconsentCheckController().setLastCheckTime(now());
    ui::testing::Harness harness;
    auto c = JEXChannelsCategoryCoordinator::make(JEXScreenType::ChannelsCategories{});
    harness.setRoot(c->rootViewController());
    c->start();
    ASSERT_TRUE(
        runUntil([&] { return c->channelsViewController()->viewModel() != JEXChannelsCategoryViewModel::empty(); }));
    harness.settle();
    const auto& model = *c->channelsViewController()->viewModel();
    for (int section : {1, 2}) {
        for (int item = 0; item < model.itemCount(section); ++item) {
            SCOPED_TRACE(::testing::Message() << "tile " << section << "," << item);
            const auto links = model.itemImagelink({section, item});
            // This has to stop the test, because the next line reads the links.
            ASSERT_TRUE(links.has_value()) << "no image: the tile is blank";
            EXPECT_FALSE(links->first.accessibilityText().value_or("").empty());
        }
    }
    const std::string text = harness.describe();
    // The search text includes the label's type and both quotes, so a longer title that merely
    // contains "Film" does not count.
    for (const char* shown : {"Factual", "Lifestyle", "Film", "Family"}) {
        EXPECT_NE(text.find(std::string("VELTextStyledLabel \"") + shown + "\""), std::string::npos) << shown << "\n"
                                                                                                     << text;
    }
}

}  // namespace
}  // namespace orvio
