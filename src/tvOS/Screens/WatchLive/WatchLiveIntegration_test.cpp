// The Watch Live tab against the stand-in services' catalogue in this process (the viewer's saved order scripted).
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Components/Testing/GridTestSupport.h"
#include "tvOS/Screens/WatchLive/JEXWatchLiveCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class WatchLiveIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(WatchLiveIntegrationTest, TheTabShowsTheLiveCollection) {
    // Records a re-consent check as made just now, before the screen appears; the test ends by
    // expecting no alert.
    ReconsentCheckController().setLastCheckTime(now());
    ui::testing::Harness harness;
    auto kolvo = std::make_shared<testing::ScriptedKolvo>();
    auto c = JEXWatchLiveCoordinator::make(JEXScreenType::WatchLive{}, kolvo);
    harness.setRoot(c->rootViewController());
    // The placeholder is a single shared object, so a different pointer means that a loaded model
    // has been set.
    ASSERT_TRUE(runUntil([&] { return c->watchLiveViewController()->viewModel() != JEXWatchLiveViewModel::empty(); }));
    harness.settle();
    const auto& model = *c->watchLiveViewController()->viewModel();
    EXPECT_GT(model.numberOfItems(), 0);
    // Index 0 is valid because the count was checked above, so a null result here would mean that
    // the first channel is null or has no house number.
    EXPECT_TRUE(model.cardDataSource(0)) << "live channels have house numbers";
    EXPECT_FALSE(harness.presentedAlert());
}

}  // namespace
}  // namespace orvio
