// The carousel card and its cell: the badge, status, kicker, labels and picture from a view model, the programme
// line following a live view model's now/next (and nothing else's), ending the subscription on every new
// configuration and on clearing, stale picture loads, and the cell's reuse and accessibility.
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardView.h"

#include <gtest/gtest.h>

#include "rx/Published.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using cards_test::entry;
using cards_test::nowNext;
using imagecache::FakeImageManager;

/// A live view model whose line the test controls.
struct LiveSource final : JEXLiveProgrammeCardDataSource {
    // Plain fields behind most of the overrides below: a test sets them directly and the card
    // reads them through the interface.
    cards_test::TestCardDataSource base;
    // Holds no record until a test sets one, so a new subscriber is first handed an empty value.
    rx::Published<std::optional<restkit::NowNext>> value;
    bool hideNowNext = false;
    // A test changes these two and then publishes, since it is the arriving record that makes the
    // card redraw its line.
    std::optional<TextStyleItem> time;
    std::optional<float> progress;

    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override { return base.primary; }
    std::optional<TextStyleItem> secondaryTextStyleItem() const override { return base.secondary; }
    std::string kickerTitle() const override { return base.kicker; }
    std::optional<std::string> imagePath() const override { return base.image; }
    std::optional<std::string> preferredAccessibilityText() const override { return base.accessibility; }
    bool shouldHideNowNext() const override { return hideNowNext; }
    rx::Publisher<std::optional<restkit::NowNext>, rx::Never> nowNextPublisher() const override {
        return value.publisher();
    }
    std::optional<TextStyleItem> nowTimeText() const override { return time; }
    std::optional<float> nowProgressPercentage() const override { return progress; }
};

TextStyleItem carouselText(std::string text) {
    return {std::move(text), design::VELTextStyleName::bodyBold, ui::Color::white()};
}

// Puts one cell into the test window and works on the card inside it, so configuration goes
// straight to the card while reuse and VoiceOver focus go through the cell.
class JEXCarouselCardViewTest : public cards_test::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // The picture's answer is scripted before a card can ask for this path.
        imageManager->script("https://img.example/a.jpg", FakeImageManager::Result::imageOfSize({1280, 720}));
        // The cell gets a real size because one test compares laid-out frames.
        cell = ui::make<JEXCarouselCardCell>(ui::Rect{{0, 0}, {1200, 600}});
        h().window()->addSubview(cell);
        card = cell->card();
    }
    // A source with every text filled in but no record published: the test decides when the first
    // one arrives. The 0.4 set here is what the description later prints as "[progress 0.40]".
    std::shared_ptr<LiveSource> live() {
        auto s = std::make_shared<LiveSource>();
        s->base.primary = carouselText("News Live");
        s->base.secondary = carouselText("Subtitle");
        s->base.kicker = "Now";
        s->time = TextStyleItem{"09:00pm - 10:00pm", design::VELTextStyleName::bodySmall, ui::Color::white()};
        s->progress = 0.4f;
        return s;
    }
    /// The kicker's leading constraint: what it is tied to and how far.
    std::pair<ui::LayoutItem*, double> kickerLeading() {
        // Walks the constraints made on the kicker and answers with the first leading one, so the
        // tests can check the anchor itself and not only the resulting position.
        for (const auto& c : ui::constraints::made(*card->kickerTitleLabel())) {
            if (c->firstAttribute() == ui::LayoutAttribute::leading) return {c->secondItem(), c->constant()};
        }
        // No expected pair has a null item or -1, so a missing constraint fails the comparison
        // instead of passing for an offset of 0.
        return {nullptr, -1};
    }
    std::shared_ptr<JEXCarouselCardCell> cell;
    std::shared_ptr<JEXCarouselCardView> card;
};

// Configures one model twice, first without a status and then with one, so the kicker's move from
// the title to the status tag is checked on the same card.
TEST_F(JEXCarouselCardViewTest, PlainModelShowsLabelsStatusKickerAndBadge) {
    EXPECT_EQ(JEXCarouselCardCell::reuseIdentifier(), "JEXCarouselCardCell_Id");
    auto s = std::make_shared<cards_test::TestCardDataSource>();
    s->primary = carouselText("Bluey");
    s->secondary = carouselText("Series 3");
    s->image = "https://img.example/a.jpg";
    s->overlay = JEXRichMediaType::small("play/16", "12", "12 episodes");
    s->accessibility = "Bluey, Series 3";
    card->configureCard(s);
    settle();
    EXPECT_TRUE(card->programInfo()->isHidden()) << "no live view model, no programme line";
    EXPECT_FALSE(card->subtitleLabel()->isHidden());
    EXPECT_TRUE(card->richMediaOverlayView()->clearBackground());
    EXPECT_EQ(card->richMediaOverlayView()->type(), s->overlay);
    EXPECT_TRUE(card->statusContainer()->isHidden());
    // The pair compares the anchor by address and the offset by value; an offset of 0 from some
    // other view would fail.
    EXPECT_EQ(kickerLeading(), (std::pair<ui::LayoutItem*, double>{card->titleLabel().get(), 0}))
        << "no status: the kicker starts at the title";
    EXPECT_EQ(card->kickerTitleLabel()->text(), "") << "an empty kicker is an empty line";
    EXPECT_EQ(card->kickerTitleLabel()->accessibilityLabel(), "");
    EXPECT_TRUE(card->imageView()->adjustsImageWhenAncestorFocused());
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(card->accessibilityLabel(), "Bluey, Series 3");
    EXPECT_FALSE(card->hasNowNextSubscription());
    const auto text = ui::describe(*cell);
    EXPECT_NE(text.find("\"Bluey\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Series 3\""), std::string::npos) << text;

    // The same model object is changed in place and configured again, which must rebuild the
    // kicker's leading constraint and not add to the old one: kickerLeading would still find the
    // first.
    s->status = JEXStatusTheme(JEXStatusTheme::Kind::live, "LIVE");
    s->kicker = "Tonight";
    card->configureCard(s);
    EXPECT_FALSE(card->statusContainer()->isHidden());
    EXPECT_EQ(kickerLeading(), (std::pair<ui::LayoutItem*, double>{card->statusContainer().get(), 16}))
        << "16 points after the status tag";
    EXPECT_EQ(card->kickerTitleLabel()->accessibilityLabel(), "Tonight");
    // The frames compared next exist only after a layout pass. A tag at x 0 that is 80 wide, for
    // example, must put the kicker at 0 + 80 + 16 = 96.
    h().settle();
    EXPECT_EQ(card->kickerTitleLabel()->frame().origin.x,
              card->statusContainer()->frame().origin.x + card->statusContainer()->frame().size.width + 16);
    EXPECT_NE(ui::describe(*cell).find("\"LIVE\""), std::string::npos);
    EXPECT_EQ(card->gradientView()->colors(), JEXGradientView::blackGradientColorsReversed());
}

// Goes through the combinations of time and progress one record at a time. The time text decides
// whether the line shows at all, and the progress only whether the bar joins it.
TEST_F(JEXCarouselCardViewTest, LiveModelDrawsTheProgrammeLineFromEachRecord) {
    const auto s = live();
    card->configureCard(s);
    EXPECT_TRUE(card->subtitleLabel()->isHidden()) << "hidden before the first record arrives";
    EXPECT_TRUE(card->programInfo()->isHidden()) << "until the subscription delivers";
    settle();
    EXPECT_TRUE(card->programInfo()->isHidden()) << "the first value is no record";

    // The time and progress come from the source's own fields; the record's part is to trigger the
    // redraw.
    s->value.set(nowNext(entry("News", 1, 2)));
    settle();
    EXPECT_FALSE(card->programInfo()->isHidden());
    const auto text = ui::describe(*card);
    EXPECT_NE(text.find("\"09:00pm - 10:00pm\""), std::string::npos) << text;
    EXPECT_NE(text.find("[progress 0.40]"), std::string::npos) << text;

    // An equal record is published again on purpose: the redraw must follow every value, not only
    // a changed one.
    s->progress.reset();
    s->value.set(nowNext(entry("News", 1, 2)));
    settle();
    EXPECT_FALSE(card->nowProgramTime()->isHidden());
    EXPECT_TRUE(card->nowProgramProgressBar()->isHidden()) << "time without progress";

    // The reverse case, a share of 0.5 with no time, must not leave a bar standing alone.
    s->time.reset();
    s->progress = 0.5f;
    s->value.set(nowNext(entry("News", 1, 2)));
    settle();
    EXPECT_TRUE(card->programInfo()->isHidden()) << "no time text hides the line, bar included";

    s->value.set(std::nullopt);
    settle();
    EXPECT_TRUE(card->programInfo()->isHidden());
}

// Covers the two ways a subscription ends, a new configuration and the cell's reuse, and publishes
// on the old source after each to show that nothing comes through.
TEST_F(JEXCarouselCardViewTest, EachConfigurationAndClearEndTheSubscription) {
    const auto first = live();
    card->configureCard(first);
    settle();
    // Without a live subscription here, the later check that it is gone would prove nothing.
    ASSERT_TRUE(card->hasNowNextSubscription());

    auto plain = std::make_shared<cards_test::TestCardDataSource>();
    plain->primary = carouselText("Bluey");
    card->configureCard(plain);
    EXPECT_FALSE(card->hasNowNextSubscription());
    // Published by the source the card no longer shows; a leftover subscription would bring the
    // programme line back.
    first->value.set(nowNext(entry("News", 1, 2)));
    settle();
    EXPECT_EQ(card->titleLabel()->text(), "Bluey") << "the earlier item's record redraws nothing";
    EXPECT_TRUE(card->programInfo()->isHidden());

    const auto second = live();
    card->configureCard(second);
    settle();
    // Holding starts before the picture path is set, so the load begun by the next configuration
    // is still waiting when the cell is reused.
    imageManager->setHoldMode(true);
    second->base.image = "https://img.example/a.jpg";
    card->configureCard(second);
    cell->prepareForReuse();
    EXPECT_FALSE(card->hasNowNextSubscription());
    // The held picture is released only after the reuse, which makes it arrive late for a card
    // that has already been cleared.
    imageManager->releaseAll();
    second->value.set(nowNext(entry("News", 1, 2)));
    settle();
    EXPECT_FALSE(card->imageView()->image()) << "the stale picture never lands";
    EXPECT_FALSE(card->titleLabel()->text());
    EXPECT_FALSE(card->subtitleLabel()->text());
    EXPECT_TRUE(card->richMediaOverlayView()->type().isNone());
    EXPECT_TRUE(card->statusContainer()->isHidden());
    // "Now" comes from the second live source, the last one configured.
    EXPECT_EQ(card->kickerTitleLabel()->text(), "Now") << "the kicker stays until the next configuration";
}

// The first half has neither a label nor a title and expects an empty string to be announced; the
// second adds a title and expects that instead.
TEST_F(JEXCarouselCardViewTest, CellAnnouncesTheLabelOrTitle) {
    auto s = std::make_shared<cards_test::TestCardDataSource>();
    card->configureCard(s);
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    EXPECT_EQ(announcements(), std::vector<std::string>{""}) << "no label and no title";
    s->primary = carouselText("Bluey");
    card->configureCard(s);
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    // Only the latest announcement matters here, so the check does not depend on the earlier one.
    EXPECT_EQ(announcements().back(), "Bluey");
    EXPECT_EQ(*cell->accessibilityElements(), std::vector<std::shared_ptr<ui::View>>{card});
    EXPECT_EQ(card->accessibilityTraits(), ui::AccessibilityTraits::button);
}

}  // namespace
}  // namespace orvio
