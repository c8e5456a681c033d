// A channel page against the stand-in services in this process: the channel's fixture page becomes the screen's
// sections, titled with the channel.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Components/Testing/ScriptedKolvo.h"
#include "tvOS/Screens/Channel/JEXChannelCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class ChannelIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(ChannelIntegrationTest, TheChannelPageFromTheServicesBecomesTheScreensRails) {
    ui::testing::Harness harness;
    JEXChannelCoordinator::Dependencies d;
    d.kolvo = std::make_shared<testing::ScriptedKolvo>();
    d.nowNextUpdater = NowNextUpdater::make();
    d.activeSubprofile = [] { return std::optional<restkit::Subprofile>(); };
    auto coordinator = JEXChannelCoordinator::make(JEXScreenType::channel("jex4wumbly", "Kids", true), nullptr, d);
    harness.setRoot(coordinator->rootViewController());
    coordinator->start();
    const auto& vc = coordinator->channelViewController();
    ASSERT_TRUE(runUntil([&] { return vc->channelViewModel() != JEXChannelViewModel::empty(); }));
    settle();
    const auto& sections = vc->channelViewModel()->sections();
    ASSERT_EQ(sections.size(), 5u);  // the hero header and the channel's four rails
    EXPECT_TRUE(sections.front().isHeader());
    for (std::size_t i = 1; i < sections.size(); ++i) {
        ASSERT_NE(sections[i].asMixedCollection(), nullptr);
        EXPECT_FALSE(sections[i].asMixedCollection()->title.empty());
    }
    EXPECT_EQ(vc->channelViewModel()->uri(), "app://screen/home/jex4wumbly");
}

TEST_F(ChannelIntegrationTest, AChildsChannelKeepsItsNameOnceItsPageFromTheServicesHasLoaded) {
    // The tab shows the channel's name until its page has loaded, then the page's title: one name throughout, as
    // when a child's profile is made and its channels are offered.
    const std::pair<const char*, const char*> channels[] = {{"jex4wumbly", "JEX Wumbly"}, {"jex3", "JEX Bexil"}};
    for (const auto& [id, name] : channels) {
        SCOPED_TRACE(id);
        ui::testing::Harness harness;
        JEXChannelCoordinator::Dependencies d;
        d.kolvo = std::make_shared<testing::ScriptedKolvo>();
        d.nowNextUpdater = NowNextUpdater::make();
        d.activeSubprofile = [] { return std::optional<restkit::Subprofile>(); };
        auto coordinator = JEXChannelCoordinator::make(JEXScreenType::channel(id, name, true), nullptr, d);
        harness.setRoot(coordinator->rootViewController());
        coordinator->start();
        const auto& vc = coordinator->channelViewController();
        EXPECT_EQ(vc->title(), name);
        ASSERT_TRUE(runUntil([&] { return vc->channelViewModel() != JEXChannelViewModel::empty(); }));
        settle();
        EXPECT_EQ(vc->title(), name);
    }
}

}  // namespace
}  // namespace orvio
