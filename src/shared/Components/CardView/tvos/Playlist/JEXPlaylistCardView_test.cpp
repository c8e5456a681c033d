// The playlist card and its cell: the three thumbnails (or the special picture and badge), texts, decorations
// placed by the theme, the focus look inside the focus animation, clearing, and the cell's fresh card per
// configuration.
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardView.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Video/Video.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "ui/toolkit/Animation.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;

/// The children's placements with pictures that exist.
struct PictureTheme final : JEXPlaylistThemeProvider {
    // The placement methods forward to the real children's theme, so the frames asserted below are
    // its numbers. getImages alone is replaced.
    JEXKidPlaylistTheme kid;
    ui::Color thumnailBackgroundColor() const override { return kid.thumnailBackgroundColor(); }
    ui::Color durationBackgroundColor() const override { return kid.durationBackgroundColor(); }
    // Position and special flag are ignored: the same two named pictures come back each time,
    // which lets a test find "image=big" in the described view tree.
    DecorationImages getImages(std::int64_t, bool) const override {
        return {ui::Image::withSize({10, 10}).withName("big"), ui::Image::withSize({5, 5}).withName("small")};
    }
    std::optional<ui::Point> bigShapePadding(std::int64_t p, bool s) const override {
        return kid.bigShapePadding(p, s);
    }
    std::optional<ui::Size> bigShapeSize(std::int64_t p, bool s) const override { return kid.bigShapeSize(p, s); }
    std::optional<ui::Point> smallShapePadding(std::int64_t p, bool s) const override {
        return kid.smallShapePadding(p, s);
    }
    std::optional<ui::Size> smallShapeSize(std::int64_t p, bool s) const override { return kid.smallShapeSize(p, s); }
};

class JEXPlaylistCardViewTest : public cards_test::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // Thumbnails are scripted under "380/" because a 190 point request at screen scale 2 asks
        // for 380 pixels. The special picture is scripted under "i/", since its URL is loaded
        // without a width being put in.
        for (const char* name : {"a", "b", "c", "special"}) {
            imageManager->script(
                std::string("https://img.example/") + (std::string(name) == "special" ? "i/" : "380/") + name + ".jpg",
                FakeImageManager::Result::imageOfSize({190, 190}));
        }
    }
    static restkit::ImageInfo thumb(std::string url, std::string name = "squareOneThumbnail") {
        restkit::ImageInfo i;
        i.name = std::move(name);
        i.url = std::move(url);
        i.type = "square";
        return i;
    }
    // All URLs become images of one video, so their order decides the places: {"a", "b"} gives
    // middle a, top b and no bottom. The special flag adds an image to the collection itself,
    // which is what the data source looks at to call a playlist special.
    JEXPlaylistDataSource dataSource(std::vector<std::string> urls, bool special = false, std::int64_t position = 0) {
        restkit::MixedCollection c;
        c.title = "Bedtime";
        c.collectionDisplayDuration = "1h";
        restkit::Video::Fields f;
        // The optional must hold a list before the loop dereferences it. With no URLs the video
        // then has an empty image list rather than none.
        f.images = std::vector<restkit::ImageInfo>{};
        for (auto& u : urls) f.images->push_back(thumb("https://img.example/i/" + u + ".jpg"));
        f.showTitle = "Bluey";
        c.mixedItems.push_back(std::make_shared<restkit::Video>(f));
        if (special) c.images = std::vector{thumb("https://img.example/i/special.jpg", "squareThumbnail")};
        return JEXPlaylistDataSource(std::make_shared<PictureTheme>(), c, position);
    }
    // The card joins the window before it is configured, and the settle call comes last, so that
    // callers can read final frames and loaded images.
    std::shared_ptr<JEXPlaylistCardView> shownCard(const JEXPlaylistDataSource& ds) {
        auto card = ui::make<JEXPlaylistCardView>(ui::Rect{{0, 0}, {550, 400}});
        h().window()->addSubview(card);
        card->configureCard(ds);
        h().settle();
        return card;
    }
    // Plays the part of the focus system: the card adds its changes to the coordinator, and
    // nothing moves until the entries are run here. A failed ASSERT leaves this helper but not the
    // calling test.
    void focusLook(JEXPlaylistCardView& card, bool focused) {
        ui::FocusAnimationCoordinator coordinator;
        card.updateOnFocusChange(focused, coordinator);
        for (auto& e : coordinator.entries()) {
            ASSERT_EQ(e.kind, ui::FocusAnimationCoordinator::Kind::focusing);
            ui::detail::runCoordinatedFocusAnimation("focusing", e.animations);
        }
    }
    // As a fixture member the scale is in force before SetUp runs and for the whole test. At
    // another scale the requested URLs would not match the scripted "380/" ones.
    ui::testing::ScopedScreenScale scale{2};
};

TEST_F(JEXPlaylistCardViewTest, ThumbnailsTextsAndShapes) {
    const auto card = shownCard(dataSource({"a", "b"}, false, 1));
    EXPECT_EQ(imageManager->loadedURLs(),
              (std::vector<std::string>{"https://img.example/380/a.jpg", "https://img.example/380/b.jpg"}))
        << "middle and top at 190 points, twice the scale";
    EXPECT_TRUE(card->imageView()->image());
    EXPECT_TRUE(card->topImageView()->image());
    // Two URLs fill middle and top, so the bottom picture has none and its view is hidden.
    EXPECT_TRUE(card->bottomImageView()->isHidden());
    const auto text = ui::describe(*card);
    EXPECT_NE(text.find("\"Bedtime\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"1h\""), std::string::npos) << text;
    EXPECT_NE(text.find("image=big"), std::string::npos) << text;
    // The shown duration "1h" is missing from the spoken label because the label reads a separate
    // accessible duration, which this collection does not set.
    EXPECT_EQ(card->accessibilityLabel(), "Play list,Bedtime,including ,Bluey");
    EXPECT_TRUE(card->isAccessibilityElement());

    // Position 1: big shape at (410, -45), 159 × 157; small shape's trailing edge 480 left of the panel's.
    EXPECT_EQ(card->bigShapeImage()->superview(), card->thumnailView());
    EXPECT_EQ(card->bigShapeImage()->frame(), (ui::Rect{{410, -45}, {159, 157}}));
    // The x value works out at -4, so the shape begins 4 points left of the panel: its trailing
    // edge is at 550 - 480 = 70 and it is 74 wide.
    EXPECT_EQ(card->smallShapeImage()->frame(), (ui::Rect{{550 - 480 - 74, 150}, {74, 73}}));
    EXPECT_EQ(card->thumnailView()->frame(), (ui::Rect{{0, 18}, {550, 320}}));
    // The picture is centred across the panel: 140 + 270 + 140 = 550.
    EXPECT_EQ(card->imageView()->frame(), (ui::Rect{{140, 20}, {270, 270}}));
    // The sum is 354: the panel starts at 18, is 320 high, and a gap of 16 follows.
    EXPECT_EQ(card->titleLabel()->frame().origin.y, 18 + 320 + 16);
    EXPECT_FALSE(card->specialEventIcon()->superview()) << "no badge on a normal playlist";
    // Later subviews draw over earlier ones, so being last puts the small shape above the
    // pictures.
    EXPECT_EQ(card->thumnailView()->subviews().back(), card->smallShapeImage()) << "decorations in front";
}

TEST_F(JEXPlaylistCardViewTest, NoThumbnailsLeavesTheMiddleEmptyAndHidesTheSides) {
    const auto card = shownCard(dataSource({}));
    EXPECT_FALSE(card->imageView()->image());
    // The middle view differs from the side views here: without a URL it stays visible and merely
    // has no image.
    EXPECT_FALSE(card->imageView()->isHidden());
    EXPECT_TRUE(card->topImageView()->isHidden());
    EXPECT_TRUE(card->bottomImageView()->isHidden());
    EXPECT_EQ(card->titleLabel()->text(), "Bedtime");
}

TEST_F(JEXPlaylistCardViewTest, SpecialPlaylistShowsOneSquarePictureAndTheBadge) {
    const auto card = shownCard(dataSource({"a", "b", "c"}, true));
    EXPECT_EQ(imageManager->loadedURLs(), std::vector<std::string>{"https://img.example/i/special.jpg"})
        << "the special image unchanged, and no thumbnails";
    // The square picture is centred with 111.5 points on each side, in place of the 270 point
    // circle at x 140.
    EXPECT_EQ(card->imageView()->frame(), (ui::Rect{{(550 - 327) / 2.0, 5}, {327, 327}}));
    // The circle's rounding and clipping must both be off, or the square picture would still be
    // cut at its corners.
    EXPECT_EQ(card->imageView()->layer().cornerRadius(), 0);
    EXPECT_FALSE(card->imageView()->clipsToBounds());
    EXPECT_TRUE(card->topImageView()->isHidden());
    EXPECT_TRUE(card->bottomImageView()->isHidden());
    EXPECT_EQ(card->specialEventIcon()->superview(), card->thumnailView());
    EXPECT_EQ(card->specialEventIcon()->frame(), (ui::Rect{{30, 0}, {46, 66}}));
    EXPECT_TRUE(card->specialEventIcon()->image()) << "the app image \"specialEventIcon\"";
    EXPECT_EQ(card->accessibilityLabel(), "Play list,Bedtime,Special,including ,Bluey");

    card->clearCard();
    h().settle();
    EXPECT_FALSE(card->imageView()->image());
    // Clearing leaves the text absent, which differs from the empty string a collection without a
    // duration gives.
    EXPECT_FALSE(card->titleLabel()->text());
    EXPECT_FALSE(card->durationLabel()->text());
    EXPECT_FALSE(card->bigShapeImage()->image());
    EXPECT_EQ(card->imageView()->frame().size, (ui::Size{327, 327})) << "the square layout stays";
    EXPECT_TRUE(card->topImageView()->isHidden());
}

TEST_F(JEXPlaylistCardViewTest, FocusScalesThePanelAndMovesTheTitle) {
    const auto card = shownCard(dataSource({"a"}));
    // Records made while the card was built and loaded are dropped, so the count of four below
    // covers just the two focus changes.
    h().clearRecords();
    focusLook(*card, true);
    EXPECT_EQ(card->thumnailView()->transform(), ui::AffineTransform::scale(1.1, 1.1));
    EXPECT_EQ(card->titleLabel()->transform(), ui::AffineTransform::translation(0, 32));
    focusLook(*card, false);
    EXPECT_EQ(card->thumnailView()->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(card->titleLabel()->transform(), ui::AffineTransform::identity());
    // Each focus change leaves two records, 2 x 2 = 4. The second of the first pair is the card's
    // own animation, which must run for the same time as the focus animation around it.
    ASSERT_EQ(h().animations().size(), 4u);
    EXPECT_EQ(h().animations()[1].kind, "animate");
    EXPECT_DOUBLE_EQ(h().animations()[1].duration, h().animations()[0].duration);
}

TEST_F(JEXPlaylistCardViewTest, ACardReleasedWhileLoadingIgnoresItsCompletions) {
    // Holding the results keeps all three loads pending until the card is gone.
    imageManager->setHoldMode(true);
    std::weak_ptr<JEXPlaylistCardView> weak;
    {
        // This scope holds the one strong reference the test has. If a pending completion captured
        // the card strongly, the weak pointer would not expire at the closing brace.
        auto card = ui::make<JEXPlaylistCardView>();
        card->configureCard(dataSource({"a", "b", "c"}));
        weak = card;
    }
    EXPECT_TRUE(weak.expired());
    // The completions run now, with no card left. There is nothing to assert afterwards: the test
    // passes if they touch no destroyed view.
    imageManager->releaseAll();
    settle();
}

TEST_F(JEXPlaylistCardViewTest, CellMakesAFreshCardPerConfiguration) {
    EXPECT_EQ(JEXPlaylistCardCell::reuseIdentifier(), "JEXPlaylistCardCell_Id");
    auto cell = ui::make<JEXPlaylistCardCell>(ui::Rect{{0, 0}, {550, 400}});
    h().window()->addSubview(cell);
    EXPECT_TRUE(cell->contentView()->subviews().empty());
    // Reuse, focus and accessibility calls can reach a cell before its first configuration, so
    // each must cope with having no card.
    cell->prepareForReuse();
    ui::FocusAnimationCoordinator coordinator;
    cell->didUpdateFocus({}, coordinator);
    EXPECT_TRUE(coordinator.entries().empty()) << "no card, no focus look";
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    EXPECT_EQ(announcements(), std::vector<std::string>{""}) << "an empty text without a card";

    cell->configure(dataSource({"a"}));
    // This copy of the pointer keeps the old card alive after the cell drops it, so its emptied
    // state can be examined. It also stops the second card from being given the same address,
    // which the inequality check below relies on.
    const auto first = cell->card();
    cell->prepareForReuse();
    EXPECT_FALSE(cell->card());
    EXPECT_FALSE(first->superview());
    EXPECT_FALSE(first->titleLabel()->text()) << "emptied before it goes";
    cell->configure(dataSource({"b"}));
    ASSERT_EQ(cell->contentView()->subviews().size(), 1u);
    EXPECT_EQ(cell->contentView()->subviews()[0], cell->card());
    EXPECT_NE(cell->card(), first);
    EXPECT_EQ(*cell->accessibilityElements(), std::vector<std::shared_ptr<ui::View>>{cell->card()});
    EXPECT_EQ(cell->card()->accessibilityTraits(), ui::AccessibilityTraits::button);

    // A new coordinator is used so that the count shows this one focus update alone.
    ui::FocusAnimationCoordinator again;
    cell->didUpdateFocus({}, again);
    EXPECT_EQ(again.entries().size(), 1u) << "the card's look joins the focus animation";
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    // The earlier empty announcement is still in the list, hence the look at the last entry.
    EXPECT_EQ(announcements().back(), "Play list,Bedtime,including ,Bluey");
}

}  // namespace
}  // namespace orvio
