#include "tvOS/Application/ScreenTableScreens.h"

#include <gtest/gtest.h>

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/PlaceholderScreens.h"

namespace orvio {
namespace {

class ScreenTableScreensTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        scope.emplace();
    }
    void TearDown() override {
        scope.reset();
        AppTest::TearDown();
    }
    std::optional<JEXScreenCoordinatorTable::Scope> scope;
    std::shared_ptr<testing::EventLog> log = std::make_shared<testing::EventLog>();
};

TEST_F(ScreenTableScreensTest, AScreenWithARowIsItsCoordinatorAndOneWithoutIsItsPlaceholder) {
    auto& table = JEXScreenCoordinatorTable::shared();
    std::optional<JEXScreenType> channelAsked;
    table.setRow(JEXScreenType::Tag::home, [this](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return testing::TestScreenCoordinator::make(type, "home", log);
    });
    table.setRow(JEXScreenType::Tag::channel, [&](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        channelAsked = type;
        return testing::TestScreenCoordinator::make(type, "channel", log);
    });
    table.setRow(JEXScreenType::Tag::settings, [](const JEXScreenType&) { return nullptr; });  // refuses

    ScreenTableScreens screens;
    auto home = screens.makeHome();
    ASSERT_NE(std::dynamic_pointer_cast<CoordinatorScreen>(home), nullptr);
    EXPECT_EQ(home->rootViewController()->typeName(), "TestScreen(home)");
    home->start();
    EXPECT_EQ(log->back(), "home start");

    auto channel = screens.makeChannel({"jex4wumbly", "JEX Wumbly", nullptr});
    EXPECT_EQ(channel->channelId(), "jex4wumbly");
    ASSERT_TRUE(channelAsked);
    const auto* payload = std::get_if<JEXScreenType::Channel>(&channelAsked->value());
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->defaultTitle, "JEX Wumbly");
    EXPECT_TRUE(payload->isTabbarItem);

    for (const auto& placeholder : {screens.makeSearch(), screens.makeSettings(), screens.makeLoginUplift()}) {
        auto controller = std::dynamic_pointer_cast<JEXPlaceholderViewController>(placeholder->rootViewController());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->typeName(), "Placeholder");
    }
    EXPECT_EQ(std::dynamic_pointer_cast<JEXPlaceholderViewController>(screens.makeSettings()->rootViewController())
                  ->screenName(),
              "Settings");
}

}  // namespace
}  // namespace orvio
