// A focus pass across a rail of mixed cells (standard cards, then the view-all ring): each cell takes and gives
// back its focused look as the remote moves along the rail, and the screen's description follows.
#include <gtest/gtest.h>

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "tvOS/Components/Testing/CardRailTestSupport.h"

namespace orvio {
namespace {

// One title feeds both the card's text and its accessibility text, so the screen description can
// be searched for it. A progress of none describes a card with no progress to show.
struct RailCardModel : JEXCardViewDataSource {
    RailCardModel(std::string title, std::optional<float> progress) : title(std::move(title)), progress(progress) {}
    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        return TextStyleItem{title, design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    std::optional<float> progressPercentage() const override { return progress; }
    std::optional<std::string> preferredAccessibilityText() const override { return title; }
    std::string title;
    std::optional<float> progress;
};

// The resting stroke is white and the focused colour is not, which lets the test tell the ring's
// two looks apart by stroke colour.
struct RailViewAll : JEXRingCellDataSource {
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        return TextStyleItem{"View all", design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    ui::Color focusedColor() const override { return orvioOrvioPrimary(); }
    double ringStrokeWidth() const override { return 3; }
    ui::Color defaultRingStrokeColor() const override { return ui::Color::white(); }
    ui::Color defaultRingFillColor() const override { return orvioDarkCharcoal(); }
};

class MixedRailTest : public testing::AppTest {};

TEST_F(MixedRailTest, FocusPassesAlongStandardCardsToTheViewAllRing) {
    ui::testing::Harness harness;
    // Three cells of 400 with two gaps of 40 take 1280 of the rail's 1920 width, so all of them
    // fit on screen at once and can be looked up without scrolling.
    testing::CardRail rail(harness, {400, 330});
    rail.collection->registerCell([] { return ui::make<JEXCardCollectionCell>(); },
                                  JEXCardCollectionCell::reuseIdentifier);
    rail.collection->registerCell([] { return ui::make<JEXRingCell>(); }, JEXRingCell::reuseIdentifier);
    for (auto [title, progress] : {std::pair<std::string, std::optional<float>>{"Bluey", 0.5f}, {"Play School", {}}}) {
        // Each item's function holds its own shared model, which keeps it alive after the loop
        // ends and each time the cell is filled.
        auto model = std::make_shared<RailCardModel>(title, progress);
        rail.items.push_back([model](ui::CollectionView& view, ui::IndexPath path) {
            // The cast is unchecked and relies on the registration above building this type under
            // the same identifier.
            auto cell = std::static_pointer_cast<JEXCardCollectionCell>(
                view.dequeueCell(JEXCardCollectionCell::reuseIdentifier, path));
            cell->card()->configureCard(model);
            return cell;
        });
    }
    rail.items.push_back([](ui::CollectionView& view, ui::IndexPath path) {
        auto cell = std::static_pointer_cast<JEXRingCell>(view.dequeueCell(JEXRingCell::reuseIdentifier, path));
        cell->configure(std::make_shared<RailViewAll>());
        return cell;
    });
    // Registrations and items come before this call, since showing the rail makes the collection
    // ask for its item count and cells.
    rail.show();

    auto first = rail.cell<JEXCardCollectionCell>(0);
    auto second = rail.cell<JEXCardCollectionCell>(1);
    auto ring = rail.cell<JEXRingCell>(2);
    // The lookup gives null for a cell that is absent or of another type, so the test stops here
    // before dereferencing one.
    ASSERT_TRUE(first && second && ring);
    const auto screen = harness.describe();
    // The star marks the focused cell and the brackets hold section and item, so this also checks
    // that focus starts on the first card.
    EXPECT_NE(screen.find("* JEXCardCollectionCell [0,0]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("JEXCardViewStandard label=\"Bluey\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("JEXProgressBar [progress 0.50]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("VELTextStyledLabel \"View all\""), std::string::npos) << screen;

    // Focused means both the text block moved down by 16 and the title in the primary colour; a
    // false result says that at least one of these is gone.
    const auto cardFocused = [](const JEXCardCollectionCell& cell) {
        return cell.card()->textLabelStackView()->transform() == ui::AffineTransform::translation(0, 16) &&
               cell.card()->titleLabel()->textColor() == orvioOrvioPrimary();
    };
    // Reads the live ring at each call, so the same check serves before and after focus moves.
    const auto ringFocused = [&] {
        return ring->transform() == ui::AffineTransform::scale(1.1, 1.1) &&
               ring->ringView()->strokeColor() == orvioOrvioPrimary();
    };
    EXPECT_TRUE(cardFocused(*first));

    // The looks are checked straight after each press without another settle, so the test relies
    // on the press having finished the focus change.
    harness.press(ui::PressType::rightArrow);
    EXPECT_EQ(harness.focusedItem(), second);
    EXPECT_FALSE(cardFocused(*first));
    EXPECT_TRUE(cardFocused(*second));

    harness.press(ui::PressType::rightArrow);
    EXPECT_EQ(harness.focusedItem(), ring);
    EXPECT_FALSE(cardFocused(*second));
    EXPECT_TRUE(ringFocused());
    EXPECT_NE(harness.describe().find("* JEXRingCell [0,2]"), std::string::npos);

    // Nothing lies to the right of the last item, so focus has to stay where it is.
    harness.press(ui::PressType::rightArrow);
    EXPECT_EQ(harness.focusedItem(), ring) << "the ring ends the rail";
    // Going back checks the other direction: the ring must drop its focused look and the second
    // card must take its own again.
    harness.press(ui::PressType::leftArrow);
    EXPECT_EQ(harness.focusedItem(), second);
    EXPECT_FALSE(ringFocused());
    // The ring check above does not cover the title, so its return to the model's white is checked
    // separately.
    EXPECT_EQ(ring->titleLabel()->textColor(), ui::Color::white());
    EXPECT_TRUE(cardFocused(*second));
}

}  // namespace
}  // namespace orvio
