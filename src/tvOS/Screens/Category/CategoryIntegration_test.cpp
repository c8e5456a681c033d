// A category page against the stand-in services in this process: the category's fixture page becomes the screen's
// sections, its featured collection first, titled with the category.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Screens/Category/JEXCategoryCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class CategoryIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(CategoryIntegrationTest, TheCategoryPageFromTheServicesBecomesTheScreensRails) {
    ui::testing::Harness harness;
    auto coordinator = JEXCategoryCoordinator::make(JEXScreenType::category("film"), nullptr, NowNextUpdater::make());
    harness.setRoot(coordinator->rootViewController());
    coordinator->start();
    const auto& vc = coordinator->categoryViewController();
    ASSERT_TRUE(runUntil([&] { return vc->categoryViewModel() != JEXCategoryViewModel::empty(); }));
    settle();
    EXPECT_EQ(vc->title(), "Film");
    const auto& sections = vc->categoryViewModel()->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_TRUE(sections[0].isFeatured());
    EXPECT_FALSE(sections[0].asMixedCollection()->items().empty());
    EXPECT_EQ(sections[1].asMixedCollection()->title, "Films");
    EXPECT_EQ(vc->categoryViewModel()->uri(), "app://screen/category/film");
}

}  // namespace
}  // namespace orvio
