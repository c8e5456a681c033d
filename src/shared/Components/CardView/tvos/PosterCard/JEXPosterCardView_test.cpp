// The poster card and its cell: picture and title from a poster view model, the title's focus fade inside the
// focusing and unfocusing animations, reuse (stale picture loads dropped, focus state kept), the rail
// notification on every focus change, and the cell's accessibility.
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardView.h"

#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "shared/Subprofiles/SubprofilesError.h"
#include "ui/toolkit/Animation.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;

// Fixture with one poster cell in the test window and two scripted pictures. Their sizes differ
// (500 by 750 and 50 by 75), so a test can tell from the image size alone which load landed.
class JEXPosterCardViewTest : public cards_test::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // The scripts answer the resized paths, not the ones poster() builds: at screen scale 1
        // the "i" segment of the item's path becomes "500". A change of poster width or scale
        // would leave these scripts unmatched.
        imageManager->script("https://img.example/500/bluey.jpg", FakeImageManager::Result::imageOfSize({500, 750}));
        imageManager->script("https://img.example/500/other.jpg", FakeImageManager::Result::imageOfSize({50, 75}));
        // A width of 250 makes the picture 375 tall and leaves 80 of the 455 points for the title.
        cell = ui::make<JEXPosterCardCell>(ui::Rect{{100, 100}, {250, 455}});
        h().window()->addSubview(cell);
    }
    // Takes only the file's stem as image, so "bluey" and "other" select the two scripted
    // pictures. A missing title stays missing in the item instead of becoming an empty text.
    static std::shared_ptr<const JEXCardViewDataSource> poster(std::optional<std::string> title, std::string image) {
        restkit::Video::Fields f;
        f.displayTitle = std::move(title);
        f.portraitTitledThumbnail = "https://img.example/i/" + image + ".jpg";
        return std::make_shared<JEXPosterCardViewDataSource>(std::make_shared<restkit::Video>(f));
    }
    /// Runs a focus update's animations as the engine does.
    static void run(ui::FocusAnimationCoordinator& coordinator) {
        // The coordinator only collects entries, so a test sees no change on the card until this
        // loop runs them, in queue order and under the name of their kind.
        for (auto& e : coordinator.entries()) {
            ui::detail::runCoordinatedFocusAnimation(
                e.kind == ui::FocusAnimationCoordinator::Kind::unfocusing ? "unfocusing" : "focusing", e.animations);
        }
    }
    // The image path depends on the screen's scale, so it is fixed at 1; as a member it is in
    // force before SetUp runs.
    ui::testing::ScopedScreenScale scale{1};
    std::shared_ptr<JEXPosterCardCell> cell;
};

TEST_F(JEXPosterCardViewTest, FreshCardShowsOnlyThePictureArea) {
    EXPECT_EQ(JEXPosterCardCell::reuseIdentifier(), "JEXPosterCardCell_Id");
    // Frames come from constraints, so layout has to settle before they are read.
    h().settle();
    const auto& card = cell->card();
    EXPECT_EQ(card->imageView()->frame(), (ui::Rect{{0, 0}, {250, 375}})) << "2:3";
    EXPECT_EQ(card->titleLabel()->frame().origin.y, 375 + 16);
    EXPECT_EQ(card->titleLabel()->alpha(), 0);
    EXPECT_TRUE(card->imageView()->adjustsImageWhenAncestorFocused());
    EXPECT_EQ(card->imageView()->contentMode(), ui::ContentMode::scaleAspectFill);
    EXPECT_FALSE(card->richMediaOverlayView()->superview()) << "never shown";
    EXPECT_FALSE(card->statusContainer()->superview());
    EXPECT_FALSE(card->progressBar());
    // The cell exposes the card itself, not the picture or the label, as its one element.
    EXPECT_EQ(*cell->accessibilityElements(), std::vector<std::shared_ptr<ui::View>>{card});
    EXPECT_EQ(card->accessibilityTraits(), ui::AccessibilityTraits::button);
}

TEST_F(JEXPosterCardViewTest, PosterModelFillsPictureAndTitle) {
    const auto& card = cell->card();
    card->configureCard(poster("Bluey", "bluey"));
    // The picture comes through the image manager, so it is checked only after the load has
    // settled.
    settle();
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{500, 750}));
    EXPECT_EQ(card->titleLabel()->text(), "Bluey");
    EXPECT_FALSE(card->titleLabel()->isHidden());
    EXPECT_TRUE(card->titleLabel()->isMarqueeEnabled());
    EXPECT_EQ(card->imageView()->layer().cornerRadius(), 0) << "a poster gives no radius";
    EXPECT_FALSE(card->isAccessibilityElement()) << "posters give no spoken text";

    // Configured again without clearing first: a missing title has to hide the label and remove
    // "Bluey", and the new picture has to replace the old one.
    card->configureCard(poster(std::nullopt, "other"));
    settle();
    EXPECT_TRUE(card->titleLabel()->isHidden());
    EXPECT_FALSE(card->titleLabel()->text());
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{50, 75}));
}

TEST_F(JEXPosterCardViewTest, FocusFadesTheTitleInAndOut) {
    const auto& card = cell->card();
    card->configureCard(poster("Bluey", "bluey"));
    settle();
    // Drops the records made so far, so that the count at the end covers the two focus changes
    // alone.
    h().clearRecords();
    ui::FocusAnimationCoordinator gained;
    card->updateOnFocusChange(true, gained);
    // Queuing is checked apart from running: one entry of the right kind, whose effect shows only
    // after run().
    ASSERT_EQ(gained.entries().size(), 1u);
    EXPECT_EQ(gained.entries()[0].kind, ui::FocusAnimationCoordinator::Kind::focusing);
    run(gained);
    EXPECT_EQ(card->titleLabel()->alpha(), 1);
    EXPECT_EQ(card->titleLabel()->transform(), ui::AffineTransform::translation(0, 32));
    EXPECT_NE(ui::describe(*card).find("VELTextStyledLabel \"Bluey\""), std::string::npos) << "visible once focused";

    ui::FocusAnimationCoordinator lost;
    card->updateOnFocusChange(false, lost);
    ASSERT_EQ(lost.entries().size(), 1u);
    EXPECT_EQ(lost.entries()[0].kind, ui::FocusAnimationCoordinator::Kind::unfocusing);
    run(lost);
    EXPECT_EQ(card->titleLabel()->alpha(), 0);
    EXPECT_EQ(card->titleLabel()->transform(), ui::AffineTransform::identity());
    // The transparent label drops out of the description, while the card's own line still carries
    // the title through describeContent.
    EXPECT_EQ(ui::describe(*card).find("VELTextStyledLabel \"Bluey\""), std::string::npos);
    EXPECT_NE(ui::describe(*card).find("JEXPosterCardView \"Bluey\""), std::string::npos) << "the titled artwork";
    // Each focus change records two animations, the coordinated one and the card's own inside it,
    // so two changes give four. Entry 1 is the inner one of the first change, and its duration
    // must equal that of entry 0 around it.
    ASSERT_EQ(h().animations().size(), 4u);
    EXPECT_EQ(h().animations()[1].kind, "animate");
    EXPECT_DOUBLE_EQ(h().animations()[1].duration, h().animations()[0].duration);
}

TEST_F(JEXPosterCardViewTest, ReuseDropsPictureAndTitleButKeepsTheFocusLook) {
    const auto& card = cell->card();
    card->configureCard(poster("Bluey", "bluey"));
    settle();
    ui::FocusAnimationCoordinator gained;
    card->updateOnFocusChange(true, gained);
    run(gained);

    // Hold mode keeps the second load pending, so reuse happens while it is in flight. Releasing
    // it afterwards shows whether the cancellation worked; without the hold, the load could finish
    // before the reuse and prove nothing.
    imageManager->setHoldMode(true);
    card->configureCard(poster("Other", "other"));
    cell->prepareForReuse();
    imageManager->releaseAll();
    settle();
    EXPECT_FALSE(card->imageView()->image()) << "the previous item's picture never lands";
    EXPECT_FALSE(card->titleLabel()->text());
    EXPECT_EQ(card->titleLabel()->alpha(), 1) << "until the next focus change";
    EXPECT_EQ(card->titleLabel()->transform(), ui::AffineTransform::translation(0, 32));
}

TEST_F(JEXPosterCardViewTest, EveryFocusChangePostsTheRailNotification) {
    std::vector<std::string> log;
    auto observer = foundation::NotificationCenter::defaultCenter()->addObserver(
        kRailCellDidUpdateFocusNotification, [&](const foundation::Notification& n) {
            // Casting through a pointer gives null on a type mismatch instead of throwing, so a
            // wrong object is logged as "other" and fails the comparison below.
            const auto* object = std::any_cast<std::shared_ptr<JEXPosterCardCell>>(&n.object);
            log.push_back(object && *object == cell && !n.userInfo.has_value() ? "cell" : "other");
        });
    ui::FocusAnimationCoordinator coordinator;
    // Called directly with an empty context, so the test does not need to move the system's focus.
    cell->didUpdateFocus({}, coordinator);
    EXPECT_EQ(log, std::vector<std::string>{"cell"});
    EXPECT_EQ(coordinator.entries().size(), 1u) << "the card's animation was scheduled first";
    cell->didUpdateFocus({}, coordinator);
    EXPECT_EQ(log.size(), 2u) << "gained or lost, every change posts";
}

TEST_F(JEXPosterCardViewTest, AnnouncesTheLabelOrTitleWhenUnfocused) {
    cell->card()->configureCard(poster("Bluey", "bluey"));
    // The cell has no system focus in this test, so the early return in the method does not apply.
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    EXPECT_EQ(announcements(), std::vector<std::string>{"Bluey"}) << "no label: the title";
    // The title is still "Bluey", so the second announcement shows that the label takes
    // precedence.
    cell->card()->setAccessibilityLabel("Bluey, poster");
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    EXPECT_EQ(announcements().back(), "Bluey, poster");
}

}  // namespace
}  // namespace orvio
