// The card view configuration steps on the standard card (labels, now/next subtitle, status badge, image with
// its late radius and stale loads, progress, overlay flag, spoken label), the standard card's geometry, clearing
// and focus looks, and its collection cell (fill, reuse, focus, accessibility).
#include <gtest/gtest.h>

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/JEXNowNextCardDataSource.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Testing/AppTest.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using design::VELTextStyleName;
using imagecache::FakeImageManager;

/// A card model whose every answer is a field.
struct CardModel : JEXNowNextCardDataSource {
    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override { return primary; }
    std::optional<TextStyleItem> secondaryTextStyleItem() const override { return secondary; }
    std::optional<ui::TextAlignment> primaryTextAlignment() const override { return primaryAlignment; }
    std::optional<ui::TextAlignment> secondaryTextAlignment() const override { return secondaryAlignment; }
    std::optional<JEXStatusTheme> statusItem() const override { return status; }
    JEXRichMediaType richMediaOverlayType() const override { return overlay; }
    std::optional<std::string> imagePath() const override { return image; }
    std::optional<ui::Color> imageBackgroundColor() const override { return imageBackground; }
    std::optional<double> imageCornerRadius() const override { return cornerRadius; }
    std::optional<ui::ContentMode> imageContentMode() const override { return contentMode; }
    ui::Color backgroundColor() const override { return background; }
    std::optional<float> progressPercentage() const override { return progress; }
    std::optional<std::string> preferredAccessibilityText() const override { return spoken; }
    // While this answers false the card hides its subtitle and leaves the secondary text
    // unapplied.
    bool shouldHideNowNext() const override { return hideNowNext; }

    std::optional<TextStyleItem> primary, secondary;
    std::optional<ui::TextAlignment> primaryAlignment, secondaryAlignment;
    std::optional<JEXStatusTheme> status;
    JEXRichMediaType overlay;
    std::optional<std::string> image;
    std::optional<ui::Color> imageBackground;
    std::optional<double> cornerRadius;
    std::optional<ui::ContentMode> contentMode;
    ui::Color background = ui::Color::clear();
    std::optional<float> progress;
    std::optional<std::string> spoken;
    // True by default, so a test that sets `secondary` sees it in the subtitle. A test of the
    // now/next case has to turn it off.
    bool hideNowNext = true;
};

/// The same answers through a model that is not a now/next one.
struct PlainCardModel : JEXCardViewDataSource {
    // In the initialiser the inner `m` is the parameter, which hides the member of the same name,
    // so the copy passed in is moved into the member.
    explicit PlainCardModel(CardModel m) : m(std::move(m)) {}
    JEXBrandTheme theme() const override { return m.theme(); }
    std::optional<TextStyleItem> primaryTextStyleItem() const override { return m.primary; }
    // Only the theme and the two texts are passed on. Other fields set in `m`, such as the status
    // or the image, have no effect through this model, because the base class defaults answer for
    // them.
    std::optional<TextStyleItem> secondaryTextStyleItem() const override { return m.secondary; }
    CardModel m;
};

// White is the default colour, which is what a label is expected to return to after focus when a
// test gives no colour.
TextStyleItem cardText(std::string text, ui::Color colour = ui::Color::white()) {
    return {std::move(text), VELTextStyleName::bodyBold, colour};
}

class CardViewTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        card = JEXCardViewStandard::create();
        // At 400 wide the 16:9 picture takes 225 points, leaving 105 below it for the progress bar
        // and the texts.
        card->setFrame({{0, 0}, {400, 330}});
        // The two scripted pictures differ in size, so a test can tell from the size which of them
        // was shown. An address without a script here, such as `missing.jpg`, stands for a failing
        // load.
        imageManager->script("https://img.example/a.jpg", FakeImageManager::Result::imageOfSize({640, 360}));
        imageManager->script("https://img.example/b.jpg", FakeImageManager::Result::imageOfSize({320, 180}));
    }
    // A fresh model with nothing set but its defaults. Tests change its fields and configure again
    // with the same object, so the card has to read the values at each configuration.
    std::shared_ptr<CardModel> model() const { return std::make_shared<CardModel>(); }
    void configure(const std::shared_ptr<CardModel>& m) { card->configureCard(m); }

    std::shared_ptr<JEXCardViewStandard> card;
};

// Three models go to one card in turn, so the later checks also see what the earlier models left
// behind. Texts are replaced or removed each time, while alignment, colour and background survive
// a model that does not give them.
TEST_F(CardViewTest, LabelsTakeTheTextsAndKeepWhatAModelLeavesOut) {
    auto first = model();
    first->primary = cardText("Bluey", orvioWhite70());
    first->primaryAlignment = ui::TextAlignment::center;
    first->secondary = cardText("S1 E4", ui::Color::grey(0.6));
    first->background = orvioDarkCharcoal();
    configure(first);
    // A reference to the card's own label, so it shows the state after each later `configure` as
    // well.
    const auto& title = *card->titleLabel();
    EXPECT_EQ(title.text(), "Bluey");
    EXPECT_EQ(title.velTextStyleName(), VELTextStyleName::bodyBold);
    EXPECT_EQ(title.textColor(), orvioWhite70());
    EXPECT_TRUE(title.isMarqueeEnabled());
    EXPECT_EQ(title.textAlignment(), ui::TextAlignment::center);
    EXPECT_TRUE(title.isOpaque());
    EXPECT_EQ(title.backgroundColor(), orvioDarkCharcoal());
    // The card keeps this colour apart from the label's current one, because focus recolours the
    // label and losing focus has to restore it.
    EXPECT_EQ(card->titleLabelColor(), orvioWhite70());
    EXPECT_EQ(card->subtitleLabel()->text(), "S1 E4");
    EXPECT_EQ(card->subtitleLabelColor(), ui::Color::grey(0.6));
    EXPECT_FALSE(title.isHidden());
    EXPECT_FALSE(card->subtitleLabel()->isHidden());

    // This model's background is clear, not missing, and still the title stays charcoal: the
    // background is applied only together with a primary text.
    auto second = model();
    second->secondary = cardText("Episode 5");
    configure(second);
    EXPECT_EQ(title.text(), std::nullopt);
    EXPECT_TRUE(title.isHidden());
    EXPECT_EQ(title.textAlignment(), ui::TextAlignment::center) << "alignment, colour and background stay";
    EXPECT_EQ(title.backgroundColor(), orvioDarkCharcoal());
    EXPECT_EQ(card->titleLabelColor(), orvioWhite70());

    // The model now has a title but no secondary text, the reverse of the one before. The title
    // keeps its centring from two configurations ago, and the subtitle loses its text and is
    // hidden.
    auto third = model();
    third->primary = cardText("Bluey");
    configure(third);
    EXPECT_EQ(title.textAlignment(), ui::TextAlignment::center) << "no alignment given keeps the label's";
    EXPECT_TRUE(card->subtitleLabel()->isHidden()) << "no secondary text";
    EXPECT_EQ(card->subtitleLabel()->text(), std::nullopt);
}

// The now/next case hides the subtitle without writing to it, so its old text and stored colour
// stay behind the hidden flag. Code that reads the label must check whether it is hidden first.
TEST_F(CardViewTest, AProgrammeOnAirTakesTheSubtitlesPlace) {
    auto before = model();
    before->secondary = cardText("Old subtitle", ui::Color::grey(0.6));
    configure(before);

    auto live = model();
    live->primary = cardText("ABC News");
    // Text and colour both differ from the previous model's, so the checks below would notice if
    // either were applied while the subtitle is hidden.
    live->secondary = cardText("News all day", orvioOrvioPrimary());
    live->hideNowNext = false;
    configure(live);
    EXPECT_TRUE(card->subtitleLabel()->isHidden());
    EXPECT_EQ(card->subtitleLabel()->text(), "Old subtitle") << "left as it was";
    EXPECT_EQ(card->subtitleLabelColor(), ui::Color::grey(0.6));

    // The same object with one flag changed: the secondary text that was held back is now applied
    // and shown.
    live->hideNowNext = true;
    configure(live);
    EXPECT_FALSE(card->subtitleLabel()->isHidden());
    EXPECT_EQ(card->subtitleLabel()->text(), "News all day");

    // A model of another type has no now/next answer to give, so its secondary text goes straight
    // to the subtitle.
    CardModel plain;
    plain.secondary = cardText("Any other model");
    card->configureCard(std::make_shared<PlainCardModel>(plain));
    EXPECT_EQ(card->subtitleLabel()->text(), "Any other model");
    EXPECT_FALSE(card->subtitleLabel()->isHidden());
}

// The rows run in order on one card, and their order matters: a hidden badge is expected to keep
// the constant of the row before it. The constant is 42 when the badge has its icon and 8 when it
// has none, as for the live row followed by the breaking one.
TEST_F(CardViewTest, TheStatusBadgeFollowsTheStatus) {
    using Kind = JEXStatusTheme::Kind;
    const struct {
        std::optional<JEXStatusTheme> status;
        bool shown;
        ui::Color background, text;
        bool icon;
        double constant;
    } cases[] = {
        {JEXStatusTheme(Kind::live, "LIVE"), true, orvioStatusYellow(), ui::Color::black(), true, 42},
        {JEXStatusTheme(Kind::breaking, "BREAKING"), true, orvioStatusRed(), ui::Color::white(), false, 8},
        {JEXStatusTheme(Kind::developing, "DEVELOPING"), true, orvioStatusYellow(), ui::Color::black(), false, 8},
        {JEXStatusTheme(Kind::default_, "NEW"), true, orvioOrvioPrimary(), ui::Color::black(), false, 8},
        // The catalogue's empty title: nothing to show, no empty box (nor a lone icon).
        {JEXStatusTheme(Kind::default_, ""), false, orvioOrvioPrimary(), ui::Color::black(), false, 8},
        {std::nullopt, false, orvioOrvioPrimary(), ui::Color::black(), false, 8},
        // A hidden badge keeps the rest as the previous status left it.
        {JEXStatusTheme(Kind::live, "LIVE"), true, orvioStatusYellow(), ui::Color::black(), true, 42},
        {JEXStatusTheme(Kind::live, ""), false, orvioStatusYellow(), ui::Color::black(), true, 42},
    };
    // The card is not cleared between rows, so each status has to undo what the previous one set.
    // The breaking row, for example, must hide the icon that the live row showed.
    for (const auto& c : cases) {
        auto m = model();
        m->status = c.status;
        configure(m);
        const auto name = c.status ? std::string(c.status->id()) + " \"" + c.status->title() + "\"" : "none";
        EXPECT_EQ(!card->statusContainer()->isHidden(), c.shown) << name;
        EXPECT_EQ(card->statusLabelConstraint()->constant(), c.constant) << name;
        // For a hidden badge only the constant and the missing text are compared. The colours and
        // the icon flag in those rows serve as a record and are not checked.
        if (!c.shown) {
            EXPECT_EQ(card->statusLabel()->text(), std::nullopt) << name;
            continue;
        }
        EXPECT_EQ(card->statusLabel()->text(), c.status->title());
        EXPECT_EQ(card->statusLabel()->textColor(), c.text) << name;
        EXPECT_EQ(card->statusLabel()->velTextStyleName(), VELTextStyleName::button) << name;
        EXPECT_EQ(card->statusContainer()->backgroundColor(), c.background) << name;
        EXPECT_EQ(!card->statusIcon()->isHidden(), c.icon) << name;
        if (c.icon) {
            // Stops the test here when there is no image, since the next line reads its name.
            ASSERT_TRUE(card->statusIcon()->image());
            EXPECT_EQ(card->statusIcon()->image()->name(), "radio/vector");
            EXPECT_EQ(card->statusIcon()->tintColor(), ui::Color::black());
        }
    }
}

TEST_F(CardViewTest, TheImageGetsItsRadiusOnlyAfterASuccessfulLoad) {
    // The fake image manager now keeps requests waiting until `releaseAll`, which gives the test a
    // moment to look at the card while the load is still under way.
    imageManager->setHoldMode(true);
    auto m = model();
    m->image = "https://img.example/a.jpg";
    m->cornerRadius = 12;
    m->imageBackground = orvioDarkCharcoal();
    m->contentMode = ui::ContentMode::scaleAspectFit;
    configure(m);
    const auto& layer = card->imageView()->layer();
    // The content mode is already in place while the load is held, unlike the radius, which waits
    // for the picture.
    EXPECT_EQ(card->imageView()->contentMode(), ui::ContentMode::scaleAspectFit);
    EXPECT_TRUE(card->imageView()->adjustsImageWhenAncestorFocused());
    EXPECT_EQ(layer.cornerRadius(), 0) << "not before the load ends";
    // Releasing lets the held load end, and settling comes before the result is looked at. Without
    // the release the card would still be in its loading state.
    imageManager->releaseAll();
    settle();
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(layer.cornerRadius(), 12);
    EXPECT_TRUE(layer.masksToBounds());
    EXPECT_EQ(layer.backgroundColor(), orvioDarkCharcoal());

    // The layer still has the radius of 12 from the first picture. It must be back at 0 once the
    // second load has failed, so clearing or configuring has to reset it; the failed load does not
    // set it.
    card->clearCard();
    auto failing = model();
    failing->image = "https://img.example/missing.jpg";
    failing->cornerRadius = 12;
    // A different colour from the first model's, so the last check cannot pass on the background
    // left over from the successful load.
    failing->imageBackground = orvioBlack();
    configure(failing);
    imageManager->releaseAll();
    settle();
    EXPECT_FALSE(card->imageView()->image()) << "a failed load on a cleared card leaves it empty";
    EXPECT_EQ(layer.cornerRadius(), 0);
    EXPECT_FALSE(layer.masksToBounds());
    EXPECT_EQ(layer.backgroundColor(), orvioBlack()) << "the background applies on failure too";
}

// A load that ends late must not put its picture on a card that has moved on. Both ways of leaving
// an item, clearing the card and configuring it without an image, are expected to cancel the load.
TEST_F(CardViewTest, AReusedCardNeverShowsThePreviousItemsPicture) {
    imageManager->setHoldMode(true);
    const struct {
        const char* name;
        std::function<void(JEXCardViewStandard&)> reuse;
    } cases[] = {
        {"cleared for reuse", [](JEXCardViewStandard& c) { c.clearCard(); }},
        {"configured with no image", [](JEXCardViewStandard& c) { c.configureCard(std::make_shared<CardModel>()); }},
    };
    for (const auto& c : cases) {
        // Each case gets a new card, so a picture or load from the previous case cannot affect it.
        card = JEXCardViewStandard::create();
        auto m = model();
        m->image = "https://img.example/a.jpg";
        configure(m);
        // One load must really be waiting here, otherwise the check below that none is left would
        // prove nothing.
        ASSERT_EQ(imageManager->pending().size(), 1u) << c.name;
        c.reuse(*card);
        EXPECT_TRUE(imageManager->pending().empty()) << c.name << ": the load is cancelled";
        // Nothing should be left to release. If the cancelled load were still delivered, its
        // picture would show up in the check that follows.
        imageManager->releaseAll();
        settle();
        EXPECT_FALSE(card->imageView()->image()) << c.name;
    }

    auto a = model();
    a->image = "https://img.example/a.jpg";
    auto b = model();
    b->image = "https://img.example/b.jpg";
    // Both models go to the same card while loads are held, so the second request is made before
    // the first has ended. The two sizes tell the pictures apart: 320 by 180 belongs to `b`.
    configure(a);
    configure(b);
    imageManager->releaseAll();
    settle();
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{320, 180})) << "the later model's picture";
}

TEST_F(CardViewTest, ProgressShowsOnAClearTrackAndNoneHidesTheBar) {
    auto m = model();
    // Zero is still a value, so an unwatched item shows an empty bar. Only a missing value hides
    // it.
    m->progress = 0.0f;
    configure(m);
    const auto& bar = *card->progressBar();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.trackTintColor(), ui::Color::clear());
    EXPECT_EQ(bar.progressTintColor(), orvioOrvioAccent());
    EXPECT_FALSE(bar.isAccessibilityElement());
    m->progress = 1.5f;
    configure(m);
    // The fill is measured after layout. With 1.5 on a card 400 wide an unlimited fill would be
    // 600, so 400 shows that the value is capped at the full width.
    card->layoutIfNeeded();
    EXPECT_EQ(bar.fillWidth(), 400) << "above 1 fills the whole width";
    m->progress.reset();
    configure(m);
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(CardViewTest, OverlayFlagAndSpokenLabelChangeOnlyWhenGiven) {
    auto m = model();
    m->overlay = JEXRichMediaType::large("play/24", "2h", "2 hours");
    m->spoken = "Bluey. 2 hours";
    // Set beforehand, so that the card would give itself away if configuring it touched the flag.
    card->richMediaOverlayView()->setClearBackground(true);
    configure(m);
    EXPECT_EQ(card->richMediaOverlayView()->type(), m->overlay);
    EXPECT_TRUE(card->richMediaOverlayView()->clearBackground()) << "the standard card passes no flag";
    card->configureRichMediaOverlay(*m, false);
    EXPECT_FALSE(card->richMediaOverlayView()->clearBackground());
    EXPECT_TRUE(card->isAccessibilityElement());
    EXPECT_EQ(card->accessibilityLabel(), "Bluey. 2 hours");
    // A model without spoken text does not remove the old one, so a card that moves to another
    // item has to be cleared first. Otherwise it would go on announcing the previous item.
    configure(model());
    EXPECT_EQ(card->accessibilityLabel(), "Bluey. 2 hours") << "no text keeps the previous label";
}

// The expected numbers follow from a card 400 wide, whose 16:9 picture is 225 high. The status
// badge sits at the top right, the overlay at the bottom left, and the texts start 24 points below
// the picture.
TEST_F(CardViewTest, BadgesSitOnTheImageAndMoveWithIt) {
    auto m = model();
    m->status = JEXStatusTheme(JEXStatusTheme::Kind::live, "LIVE");
    m->overlay = JEXRichMediaType::medium(std::nullopt, "New", std::nullopt);
    m->progress = 0.5f;
    configure(m);
    // Frames come from constraints, so they hold their final values only after a layout pass.
    card->layoutIfNeeded();
    const auto content = card->imageView()->overlayContentView();
    // The status badge starts 15 points above this view, and clipping would cut that part off.
    EXPECT_FALSE(content->clipsToBounds());
    EXPECT_EQ(card->imageView()->frame(), (ui::Rect{{0, 0}, {400, 225}}));
    EXPECT_EQ(content->frame(), (ui::Rect{{0, 0}, {400, 225}}));
    EXPECT_EQ(card->statusContainer()->superview(), content);
    EXPECT_EQ(card->statusContainer()->frame().minY(), -15) << "15 points above the image";
    EXPECT_EQ(card->statusContainer()->frame().maxX(), 400);
    EXPECT_EQ(card->statusContainer()->layer().cornerRadius(), 3);
    EXPECT_EQ(card->richMediaOverlayView()->frame().minX(), 0);
    EXPECT_EQ(card->richMediaOverlayView()->frame().maxY(), 225);
    // The bar is 8 high and ends 6 below the picture, so it runs from 223 to 231 and covers the
    // picture's lowest 2 points.
    EXPECT_EQ(card->progressBar()->frame(), (ui::Rect{{0, 225 + 6 - 8}, {400, 8}})) << "6 below the image";
    EXPECT_EQ(card->textLabelStackView()->frame().minY(), 225 + 24);
}

// Clearing removes content but not visibility, so a cleared card can still show a status box
// without text and a bar. The next `configureCard` settles both, hiding them when the model has no
// status or progress.
TEST_F(CardViewTest, ClearingEmptiesPictureTextsAndSpokenLabelOnly) {
    auto m = model();
    m->primary = cardText("Bluey");
    m->secondary = cardText("S1");
    m->status = JEXStatusTheme(JEXStatusTheme::Kind::default_, "NEW");
    m->image = "play/24";
    m->progress = 0.5f;
    m->spoken = "Bluey";
    configure(m);
    card->clearCard();
    EXPECT_FALSE(card->imageView()->image());
    EXPECT_EQ(card->titleLabel()->text(), std::nullopt);
    EXPECT_EQ(card->subtitleLabel()->text(), std::nullopt);
    EXPECT_EQ(card->statusLabel()->text(), std::nullopt);
    EXPECT_EQ(card->accessibilityLabel(), std::nullopt);
    EXPECT_FALSE(card->isAccessibilityElement());
    EXPECT_FALSE(card->statusContainer()->isHidden()) << "badges and bar keep their state";
    EXPECT_FALSE(card->progressBar()->isHidden());
}

// The checks look for fragments of the description, so further views or attributes in it do not
// break the test. The spoken text appears as the card's label, and the title and subtitle under
// their own label views.
TEST_F(CardViewTest, DescribeShowsTheCardsContent) {
    auto m = model();
    m->primary = cardText("Bluey");
    m->secondary = cardText("S1 E4");
    m->progress = 0.25f;
    m->spoken = "Bluey, S1 E4";
    configure(m);
    const auto text = ui::describe(*card);
    EXPECT_NE(text.find("JEXCardViewStandard label=\"Bluey, S1 E4\""), std::string::npos) << text;
    EXPECT_NE(text.find("VELTextStyledLabel \"Bluey\""), std::string::npos) << text;
    EXPECT_NE(text.find("VELTextStyledLabel \"S1 E4\""), std::string::npos) << text;
    EXPECT_NE(text.find("JEXProgressBar [progress 0.25]"), std::string::npos) << text;
}

/// A rail of standard card cells on screen.
class CardCellTest : public testing::AppTest, public ui::CollectionViewDataSource {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Created after the base set-up and, in `TearDown`, destroyed before the base is torn
        // down.
        harness.emplace();
        auto layout = ui::make<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::ScrollDirection::horizontal);
        layout->setItemSize({400, 330});
        layout->setMinimumInteritemSpacing(40);
        layout->setMinimumLineSpacing(40);
        // The rail starts at 100 and not at the top of the screen, which leaves room for a badge
        // that reaches above it.
        rail = ui::make<ui::CollectionView>(ui::Rect{{0, 100}, {1920, 400}}, layout);
        rail->registerCell([] { return ui::make<JEXCardCollectionCell>(); }, JEXCardCollectionCell::reuseIdentifier);
        // This shared pointer refers to the fixture but counts its owners on `anchor`, so letting
        // go of the last one frees the integer and never deletes the fixture.
        rail->setDataSource(std::shared_ptr<ui::CollectionViewDataSource>(anchor, this));
    }
    /// Puts the rail of `models` on screen (focus on the first card).
    void show() {
        // Fill `models` before calling this: the item count and the cells are read from that list,
        // and nothing here reloads the rail afterwards.
        auto root = ui::make<ui::ViewController>();
        root->view()->addSubview(rail);
        harness->setRoot(root);
    }
    void TearDown() override {
        harness.reset();
        AppTest::TearDown();
    }
    int numberOfItemsInSection(ui::CollectionView&, int) override { return static_cast<int>(models.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view, ui::IndexPath path) override {
        // The cast is unchecked, which holds as long as the identifier is registered for this one
        // cell class. Registering another class under it would need a checked cast here.
        auto cell = std::static_pointer_cast<JEXCardCollectionCell>(
            view.dequeueCell(JEXCardCollectionCell::reuseIdentifier, path));
        cell->card()->configureCard(models.at(static_cast<std::size_t>(path.item)));
        return cell;
    }
    // Null when the rail has no cell for the item or the cell is of another class, so tests check
    // the result before using it.
    std::shared_ptr<JEXCardCollectionCell> cell(int item) const {
        return std::dynamic_pointer_cast<JEXCardCollectionCell>(rail->cellForItem({0, item}));
    }

    // Optional so that its lifetime can be set by hand, from within `SetUp` to the start of
    // `TearDown`, and need not match the fixture's.
    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<ui::CollectionView> rail;
    std::vector<std::shared_ptr<CardModel>> models;
    // Gives the collection a handle on the fixture, which outlives it.
    std::shared_ptr<int> anchor = std::make_shared<int>(0);
};

// The margins of the card, the content view and the cell are all zero, so the card gets the full
// 400 by 330. For accessibility the cell lists just the card, which carries the button trait.
TEST_F(CardCellTest, TheCardFillsTheCellAndIsItsOnlyElement) {
    EXPECT_EQ(std::string(JEXCardCollectionCell::reuseIdentifier), "JEXCardCollectionCell_Id");
    auto first = std::make_shared<CardModel>();
    first->primary = cardText("Bluey");
    models = {first};
    show();
    auto c = cell(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->card()->superview(), c->contentView());
    EXPECT_EQ(c->card()->frame(), (ui::Rect{{0, 0}, {400, 330}}));
    EXPECT_EQ(c->card()->directionalLayoutMargins(), ui::DirectionalEdgeInsets{});
    EXPECT_EQ(c->contentView()->directionalLayoutMargins(), ui::DirectionalEdgeInsets{});
    EXPECT_EQ(c->directionalLayoutMargins(), ui::DirectionalEdgeInsets{});
    ASSERT_TRUE(c->accessibilityElements());
    EXPECT_EQ(*c->accessibilityElements(), std::vector<std::shared_ptr<ui::View>>{c->card()});
    EXPECT_EQ(c->card()->accessibilityTraits(), ui::AccessibilityTraits::button);
}

TEST_F(CardCellTest, ABadgeOverhangsTheRailOnlyWithSomethingInIt) {
    // The badge hangs 15 points above the image, which is the rail's top edge: a badge with a title reaches into
    // the rail; one without is not shown (the layout check finds nothing).
    const std::vector<std::optional<JEXStatusTheme>> statuses{
        JEXStatusTheme(JEXStatusTheme::Kind::default_, "New Series"),
        JEXStatusTheme(JEXStatusTheme::Kind::live, "LIVE"), JEXStatusTheme(JEXStatusTheme::Kind::default_, "")};
    // All three cells are on screen together: with 400 point cells and gaps of 40, the last runs
    // from 880 to 1280 in a rail 1920 wide.
    for (const auto& status : statuses) {
        auto m = std::make_shared<CardModel>();
        m->primary = cardText("Bluey");
        m->status = status;
        models.push_back(m);
    }
    show();
    const auto text = harness->describe();
    EXPECT_NE(text.find("\"New Series\""), std::string::npos) << text;
    // Covers the two badges with a title. The third has an empty one and is checked for being
    // hidden after the loop.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto badge = cell(i)->card()->statusContainer();
        ASSERT_FALSE(badge->isHidden());
        // Measured in the window, where the rail and the picture both start at 100, so the badge
        // starts at 85. The next check shows that it is taller than the 15 points it overhangs.
        EXPECT_EQ(badge->frameInWindow().minY(), 100 - 15);
        EXPECT_GT(badge->frameInWindow().maxY(), 100);
    }
    EXPECT_TRUE(cell(2)->card()->statusContainer()->isHidden());
}

// Follows one cell through gaining focus, losing it and being reused. Focus moves the text block
// down 16 points and recolours both labels; losing it puts the block back and restores the colours
// from the model.
TEST_F(CardCellTest, FocusMovesTheTextAndColoursItAndReuseEmptiesTheCard) {
    auto first = std::make_shared<CardModel>();
    first->primary = cardText("Bluey", orvioWhite70());
    first->secondary = cardText("S1 E4");
    first->spoken = "Bluey, S1 E4";
    auto second = std::make_shared<CardModel>();
    second->primary = cardText("Play School");
    models = {first, second};
    show();
    auto a = cell(0);
    auto b = cell(1);
    ASSERT_TRUE(a && b);
    // Showing the rail focuses the first card, so the focused look can be checked without a key
    // press.
    ASSERT_EQ(harness->focusedItem(), a);
    EXPECT_EQ(a->card()->textLabelStackView()->transform(), ui::AffineTransform::translation(0, 16));
    EXPECT_EQ(a->card()->titleLabel()->textColor(), orvioOrvioPrimary());
    EXPECT_EQ(a->card()->subtitleLabel()->textColor(), orvioOrvioPrimary());

    // Drops the animations recorded when the first card gained focus, so that the list below holds
    // just those from the key press.
    harness->clearRecords();
    harness->press(ui::PressType::rightArrow);
    ASSERT_EQ(harness->focusedItem(), b);
    EXPECT_EQ(a->card()->textLabelStackView()->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(a->card()->titleLabel()->textColor(), orvioWhite70()) << "the stored colour";
    // The subtitle was given no colour of its own and so returns to the helper's white, while the
    // title returns to its 70 per cent white. The two colours are stored separately.
    EXPECT_EQ(a->card()->subtitleLabel()->textColor(), ui::Color::white());
    std::vector<std::string> kinds;
    for (const auto& r : harness->animations()) kinds.push_back(r.kind);
    // The order counts: the card that loses focus starts its animation before the one that gains
    // it.
    EXPECT_EQ(kinds, (std::vector<std::string>{"unfocusing", "animate", "focusing", "animate"}));

    // Called directly, without scrolling the cell away. This checks the cell's own clearing and
    // not whether the rail reuses it.
    a->prepareForReuse();
    EXPECT_EQ(a->card()->titleLabel()->text(), std::nullopt);
    EXPECT_EQ(a->card()->accessibilityLabel(), std::nullopt);
    EXPECT_FALSE(a->card()->isAccessibilityElement());
}

// An unfocused cell speaks the card's accessibility label if it has one, and otherwise the title.
// The three models cover the focused cell, one with a label and one with a title alone.
TEST_F(CardCellTest, AnUnfocusedCellAnnouncesTheCardsLabelOrTitle) {
    auto spoken = std::make_shared<CardModel>();
    // This card does have a title, so its absence from the log comes from being focused and not
    // from having nothing to say.
    spoken->primary = cardText("Focused");
    auto labelled = std::make_shared<CardModel>();
    labelled->primary = cardText("Bluey");
    labelled->spoken = "Bluey, season 1";
    auto titled = std::make_shared<CardModel>();
    titled->primary = cardText("Play School");
    models = {spoken, labelled, titled};
    show();
    // Emptied after the rail is shown, so that announcements made while it appeared are not
    // counted.
    ui::testing::clearAccessibilityLog();
    for (int i = 0; i < 3; ++i) ui::testing::Harness::screenReaderFocus(*cell(i));
    // Simulated time has to pass before the log is read, so that delayed announcements are in it.
    harness->advance(1.0);
    std::vector<std::string> said;
    for (const auto& post : ui::testing::accessibilityLog()) said.push_back(post.text());
    EXPECT_EQ(said, (std::vector<std::string>{"Bluey, season 1", "Play School"})) << "the focused cell says nothing";
}

}  // namespace
}  // namespace orvio
