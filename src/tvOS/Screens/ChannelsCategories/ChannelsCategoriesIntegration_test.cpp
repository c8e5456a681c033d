// The Channels & Categories tab against the stand-in services in this process.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryCoordinator.h"
#include "ui/Harness.h"

namespace orvio {
namespace {

class ChannelsCategoriesIntegrationTest : public testing::AppServicesTest {};

TEST_F(ChannelsCategoriesIntegrationTest, TheTabLoadsTheCataloguesChannelsAndCategories) {
    ReconsentCheckController().setLastCheckTime(now());
    ui::testing::Harness harness;
    auto c = JEXChannelsCategoryCoordinator::make(JEXScreenType::ChannelsCategories{});
    harness.setRoot(c->rootViewController());
    c->start();
    ASSERT_TRUE(
        runUntil([&] { return c->channelsViewController()->viewModel() != JEXChannelsCategoryViewModel::empty(); }));
    harness.settle();
    const auto& model = *c->channelsViewController()->viewModel();
    EXPECT_EQ(model.sectionCount(), 3);
    EXPECT_GT(model.itemCount(1), 0);
    EXPECT_GT(model.itemCount(2), 0);
    EXPECT_EQ(model.itemLink({1, 0})->path().empty(), false);
    EXPECT_FALSE(harness.presentedAlert());
    EXPECT_NE(harness.describe().find("Categories"), std::string::npos);
}

}  // namespace
}  // namespace orvio
