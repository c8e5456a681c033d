#pragma once
// Shared by the TV card tests: a card data source whose answers a test sets, a configuration switch for
// now/next, now/next records in a few words, and a fixture with an app environment (fake image cache, virtual
// clock) and a UI harness whose window can host the card under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/NowNext/NowNext.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Testing/AppTest.h"
#include "shared/Testing/SettableConfigProvider.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio::cards_test {

/// Every answer of the card contract, settable; unset members keep the contract's defaults.
struct TestCardDataSource final : JEXCardViewDataSource {
    JEXBrandTheme themeValue = JEXBrandTheme::defaultTheme;
    std::optional<TextStyleItem> primary;
    std::optional<TextStyleItem> secondary;
    std::optional<ui::TextAlignment> primaryAlignment;
    std::optional<JEXStatusTheme> status;
    JEXRichMediaType overlay = JEXRichMediaType::none();
    std::string kicker;
    std::optional<std::string> image;
    std::optional<std::string> squareOne;
    std::optional<std::string> squareTwo;
    std::optional<ui::Color> imageBackground;
    std::optional<ui::ContentMode> contentMode;
    ui::Color background = ui::Color::clear();
    std::optional<std::string> accessibility;
    std::optional<std::string> house;

    JEXBrandTheme theme() const override { return themeValue; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override { return primary; }
    std::optional<TextStyleItem> secondaryTextStyleItem() const override { return secondary; }
    std::optional<ui::TextAlignment> primaryTextAlignment() const override { return primaryAlignment; }
    std::optional<JEXStatusTheme> statusItem() const override { return status; }
    JEXRichMediaType richMediaOverlayType() const override { return overlay; }
    std::string kickerTitle() const override { return kicker; }
    std::optional<std::string> imagePath() const override { return image; }
    std::optional<std::string> squareOneThumbnailImagePath() const override { return squareOne; }
    std::optional<std::string> squareTwoThumbnailImagePath() const override { return squareTwo; }
    std::optional<ui::Color> imageBackgroundColor() const override { return imageBackground; }
    std::optional<ui::ContentMode> imageContentMode() const override { return contentMode; }
    ui::Color backgroundColor() const override { return background; }
    std::optional<std::string> preferredAccessibilityText() const override { return accessibility; }
    std::optional<std::string> houseNumber() const override { return house; }
};

/// A configuration with now/next on until the test switches it off (`nowNext`); every other switch off.
inline std::shared_ptr<testing::SettableConfigProvider> nowNextSwitch() {
    auto config = std::make_shared<testing::SettableConfigProvider>();
    config->nowNext = true;
    return config;
}

inline restkit::NowNextContainer entry(
    std::string title, std::uint64_t start, std::uint64_t end,
    restkit::NowNextContainer::EventType type = restkit::NowNextContainer::EventType::OnAir) {
    restkit::NowNextContainer c;
    c.houseNumber = "CH1";
    c.displayTitle = std::move(title);
    c.displaySubtitle = "Subtitle";
    c.start = start;
    c.end = end;
    c.duration = end > start ? end - start : 0;
    c.eventType = type;
    return c;
}

inline restkit::NowNext nowNext(std::optional<restkit::NowNextContainer> now,
                                std::optional<restkit::NowNextContainer> next = std::nullopt) {
    restkit::NowNext n;
    n.now = std::move(now);
    n.next = std::move(next);
    return n;
}

/// The app environment (virtual clock at 1'700'000'000 s, fake image cache) with a window for cards.
class CardTest : public orvio::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        harness.emplace();
        ui::testing::resetAccessibility();
        harness->clearRecords();
    }
    void TearDown() override {
        harness.reset();
        ui::testing::resetAccessibility();
        AppTest::TearDown();
    }
    ui::testing::Harness& h() { return *harness; }
    /// The clock's current whole second.
    static std::uint64_t nowSeconds() { return static_cast<std::uint64_t>(dispatch::now().timeIntervalSince1970()); }
    /// Announcement texts posted so far ("" for one without text).
    static std::vector<std::string> announcements() {
        std::vector<std::string> texts;
        for (const auto& post : ui::testing::accessibilityLog()) {
            if (post.kind == ui::AccessibilityNotification::announcement) texts.push_back(post.text());
        }
        return texts;
    }

    std::optional<ui::testing::Harness> harness;
};

}  // namespace orvio::cards_test
