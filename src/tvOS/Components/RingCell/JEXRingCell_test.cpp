// The ring view (its oval, colours and width at the layout pass) and the view-all ring cell: its geometry, its
// looks after configuration and across focus changes (with the coordinated animations), a source without a title,
// a cell never configured, and the spoken title.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "tvOS/Components/Testing/CardRailTestSupport.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

/// The rails' view-all source: white `bodyBold` title, primary focus colour, 3-point white outline, charcoal fill.
class ViewAllSource : public JEXRingCellDataSource {
public:
    // Passing no title gives a source whose tile hides its label but still has ring colours.
    explicit ViewAllSource(std::optional<std::string> title) : title_(std::move(title)) {}
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        if (!title_) return std::nullopt;
        return TextStyleItem{*title_, design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    ui::Color focusedColor() const override { return orvioOrvioPrimary(); }
    double ringStrokeWidth() const override { return 3; }
    ui::Color defaultRingStrokeColor() const override { return ui::Color::white(); }
    ui::Color defaultRingFillColor() const override { return orvioDarkCharcoal(); }

private:
    std::optional<std::string> title_;
};

class JEXRingViewTest : public testing::AppTest {};

TEST_F(JEXRingViewTest, ANewRingIsAWhiteOutlineInscribedInItsBounds) {
    // Unequal sides, so the oval's rectangle shows that the ring fills its bounds and is not
    // forced into a circle.
    auto ring = ui::make<JEXRingView>(ui::Rect{{0, 0}, {100, 60}});
    ASSERT_EQ(ring->layer().sublayers().size(), 1u);
    EXPECT_EQ(ring->layer().sublayers().front(), ring->ringLayer());
    ring->layoutIfNeeded();
    // A reference to the live layer, so the later checks through it see each change without
    // fetching it again.
    const auto& shape = *ring->ringLayer();
    const auto path = shape.path();
    ASSERT_TRUE(path);
    ASSERT_EQ(path->elements().size(), 1u);
    const auto* oval = std::get_if<ui::BezierPath::Oval>(&path->elements().front());
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->rect, (ui::Rect{{0, 0}, {100, 60}})) << "an ellipse, not inset by the stroke";
    EXPECT_EQ(shape.strokeColor(), ui::Color::white());
    EXPECT_EQ(shape.lineWidth(), 2);
    EXPECT_EQ(shape.fillColor(), ui::Color::clear());
    EXPECT_EQ(shape.frame(), ui::Rect{}) << "the layer draws in the view's coordinates";

    // The setters only record the values in the view. The layer still reports the old width of 2
    // until the next layout pass copies all three over.
    ring->setStrokeWidth(5);
    ring->setStrokeColor(ui::Color::black());
    ring->setFillColor(orvioDarkCharcoal());
    EXPECT_EQ(shape.lineWidth(), 2) << "taken at the next layout pass";
    ring->layoutIfNeeded();
    EXPECT_EQ(shape.lineWidth(), 5);
    EXPECT_EQ(shape.strokeColor(), ui::Color::black());
    EXPECT_EQ(shape.fillColor(), orvioDarkCharcoal());
}

// Shows ring cells in a rail driven by the test harness, so focus arrives and moves through
// simulated key presses. Index 0 is the first source's cell, and it has focus once the rail is
// shown.
class JEXRingCellTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        harness.emplace();
    }
    void TearDown() override {
        harness.reset();
        AppTest::TearDown();
    }

    /// A rail of a plain focusable first cell and `count` ring cells showing `sources`.
    void showRail(std::vector<std::shared_ptr<const JEXRingCellDataSource>> sources) {
        // Each item is 211 by 300. The ring needs 20 + 211 = 231 points of height, so it fits with
        // room below.
        rail.emplace(*harness, ui::Size{211, 300});
        rail->collection->registerCell([] { return ui::make<JEXRingCell>(); }, JEXRingCell::reuseIdentifier);
        for (auto& source : sources) {
            // The source is captured by value, so the shared pointer lives as long as the item's
            // closure and can serve a cell requested later.
            rail->items.push_back([source](ui::CollectionView& view, ui::IndexPath path) {
                auto cell = std::static_pointer_cast<JEXRingCell>(view.dequeueCell(JEXRingCell::reuseIdentifier, path));
                // A null source skips `configure` altogether, which leaves a cell in the state it
                // had after construction.
                if (source) cell->configure(source);
                return cell;
            });
        }
        rail->show();
    }

    std::optional<ui::testing::Harness> harness;
    std::optional<testing::CardRail> rail;
};

TEST_F(JEXRingCellTest, TheRingIsASquareAsWideAsTheCell20PointsDown) {
    showRail({std::make_shared<ViewAllSource>("View all")});
    auto cell = rail->cell<JEXRingCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(std::string(JEXRingCell::reuseIdentifier), "viewAll_Id");
    // The height of 211 comes from the cell's width; taking it from the cell's height would give a
    // different frame.
    EXPECT_EQ(cell->ringView()->frame(), (ui::Rect{{0, 20}, {211, 211}}));
    EXPECT_EQ(cell->titleLabel()->superview(), cell->ringView()) << "the title sits in the ring";
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 0u);
    // The short text is narrower than the ring, so the label takes the ring's width and starts at
    // 0. A longer text would make it wider than the ring.
    EXPECT_EQ(cell->titleLabel()->frame(), (ui::Rect{{0, 0}, {211, 211}}))
        << "centred, as tall as the ring and at least as wide";
    // The centring and the four edge inequalities must be satisfiable together; a conflict between
    // them would be reported here.
    EXPECT_TRUE(harness->constraintDiagnostics().empty());
}

TEST_F(JEXRingCellTest, FocusColoursTheTitleAndOutlineAndGrowsTheCell) {
    showRail({std::make_shared<ViewAllSource>("View all"), std::make_shared<ViewAllSource>("More")});
    auto first = rail->cell<JEXRingCell>(0);
    auto second = rail->cell<JEXRingCell>(1);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(harness->focusedItem(), first);

    // Only the title colour, the outline colour and the scale are parameters. Text style,
    // alignment, stroke width and fill are checked against fixed values, because focus must not
    // change them.
    const auto expectLook = [](const JEXRingCell& cell, const ui::Color& title, const ui::Color& stroke, double scale,
                               const char* what) {
        EXPECT_EQ(cell.titleLabel()->textColor(), title) << what;
        EXPECT_EQ(cell.titleLabel()->velTextStyleName(), design::VELTextStyleName::bodyBold) << what;
        EXPECT_EQ(cell.titleLabel()->textAlignment(), ui::TextAlignment::center) << what;
        EXPECT_EQ(cell.ringView()->strokeColor(), stroke) << what;
        EXPECT_EQ(cell.ringView()->strokeWidth(), 3) << what;
        EXPECT_EQ(cell.ringView()->fillColor(), orvioDarkCharcoal()) << what;
        // The unfocused cells are passed 1.0, so this also compares the identity transform set on
        // losing focus with a scale of 1.
        EXPECT_EQ(cell.transform(), ui::AffineTransform::scale(scale, scale)) << what;
    };
    expectLook(*first, orvioOrvioPrimary(), orvioOrvioPrimary(), 1.1, "focused on arrival");
    expectLook(*second, ui::Color::white(), ui::Color::white(), 1.0, "configured unfocused");

    // Drops the animations recorded when focus first arrived, so that the list below holds only
    // those of the one move.
    harness->clearRecords();
    harness->press(ui::PressType::rightArrow);
    ASSERT_EQ(harness->focusedItem(), second);
    expectLook(*first, ui::Color::white(), ui::Color::white(), 1.0, "after losing focus");
    expectLook(*second, orvioOrvioPrimary(), orvioOrvioPrimary(), 1.1, "after gaining focus");
    std::vector<std::string> kinds;
    for (const auto& a : harness->animations()) kinds.push_back(a.kind);
    // A single press updates both cells. The cell losing focus comes first, and each coordinator
    // entry is followed by the animation started inside it, which gives four records.
    EXPECT_EQ(kinds, (std::vector<std::string>{"unfocusing", "animate", "focusing", "animate"}))
        << "each look is one animation inside the coordinator's";
    // Record 0 is the coordinator's unfocusing animation and record 1 the one nested in it, so
    // equal durations show that the inner one took over the outer one's.
    EXPECT_EQ(harness->animations()[1].duration, harness->animations()[0].duration) << "the inherited duration";
}

TEST_F(JEXRingCellTest, WithoutATitleOrASourceFocusStillScales) {
    // The first cell has a source without a title and the second has no source at all, which
    // exercises both missing cases with one move of focus.
    showRail({std::make_shared<ViewAllSource>(std::nullopt), nullptr});
    auto untitled = rail->cell<JEXRingCell>(0);
    auto bare = rail->cell<JEXRingCell>(1);
    ASSERT_TRUE(untitled && bare);
    EXPECT_TRUE(untitled->titleLabel()->isHidden());
    // The untitled cell got focus on arrival, and only the label depends on the title, so the
    // outline takes the focused colour all the same.
    EXPECT_EQ(untitled->ringView()->strokeColor(), orvioOrvioPrimary()) << "focus still colours the ring";
    EXPECT_EQ(untitled->transform(), ui::AffineTransform::scale(1.1, 1.1));

    harness->press(ui::PressType::rightArrow);
    ASSERT_EQ(harness->focusedItem(), bare);
    EXPECT_EQ(bare->transform(), ui::AffineTransform::scale(1.1, 1.1));
    // A width of 2 is the ring view's own default, while the test source would have set 3, so the
    // value tells the two apart.
    EXPECT_EQ(bare->ringView()->strokeWidth(), 2) << "a cell never configured keeps the ring's own look";
    EXPECT_EQ(bare->titleLabel()->textColor(), ui::Label::defaultTextColor()) << "the label's default colour";
}

TEST_F(JEXRingCellTest, AnUnfocusedCellAnnouncesItsTitleASecondLater) {
    showRail({std::make_shared<ViewAllSource>("Focused"), std::make_shared<ViewAllSource>("View all")});
    // Clears what was logged while the rail was being shown, so the count below covers only the
    // two cells addressed next.
    ui::testing::clearAccessibilityLog();
    ui::testing::Harness::screenReaderFocus(*rail->cell<JEXRingCell>(0));
    // Both cells get screen reader focus, but the first one also has the rail's focus and returns
    // early. Only the second reaches the announcement.
    ui::testing::Harness::screenReaderFocus(*rail->cell<JEXRingCell>(1));
    // The two steps bracket the delay: nothing at 0.9 seconds, and the announcement by 1.1.
    harness->advance(0.9);
    EXPECT_TRUE(ui::testing::accessibilityLog().empty());
    harness->advance(0.2);
    const auto log = ui::testing::accessibilityLog();
    ASSERT_EQ(log.size(), 1u) << "the focused cell says nothing";
    EXPECT_EQ(log[0].text(), "View all");
}

}  // namespace
}  // namespace orvio
