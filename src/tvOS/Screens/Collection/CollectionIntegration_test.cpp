// The collection grid against the stand-in services in this process.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Screens/Collection/CollectionScreens.h"
#include "tvOS/Screens/Collection/JEXCollectionCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class CollectionIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(CollectionIntegrationTest, ACollectionLinkOpensItsGrid) {
    // A check time of now keeps the screen view from starting an account check in the middle of
    // the test.
    ReconsentCheckController().setLastCheckTime(now());
    ui::testing::Harness harness;
    JEXScreenCoordinatorTable::Scope table;
    registerCollectionScreens(JEXScreenCoordinatorTable::shared());
    auto parent = std::make_shared<testing::TestRootCoordinator>(ui::make<ui::ViewController>());
    harness.setRoot(parent->rootViewController());
    // Goes through link routing, so the registered table row has to build the coordinator; the
    // rows must therefore be set first.
    parent->performStandardNavigationRouting(JEXLink("/collection/120"));
    harness.settle();
    ASSERT_EQ(parent->childCoordinators().size(), 1u);
    auto c = std::dynamic_pointer_cast<JEXCollectionCoordinator>(parent->childCoordinators()[0]);
    ASSERT_TRUE(c);
    // The load ends at a later time, so the test waits until the grid's model is no longer the
    // shared placeholder, compared by pointer.
    ASSERT_TRUE(
        runUntil([&] { return c->collectionViewController()->viewModel() != JEXCollectionViewModel::empty(); }));
    harness.settle();
    const auto& model = *c->collectionViewController()->viewModel();
    EXPECT_FALSE(model.sections().empty());
    ASSERT_TRUE(model.titleItem());
    // The expected title is read from the loaded model, so the test does not depend on what the
    // service calls this collection.
    EXPECT_NE(harness.describe().find(model.titleItem()->text), std::string::npos) << harness.describe();
    EXPECT_FALSE(harness.presentedAlert());
}

}  // namespace
}  // namespace orvio
