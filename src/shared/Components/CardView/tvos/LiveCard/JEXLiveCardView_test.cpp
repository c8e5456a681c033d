// The live card and its cell: what a model shows (read back through describe), the off-air look after the first
// delivery, following now/next until cleared, the picture's ring and stale loads, the focus look inside the
// coordinated animations, and the cell's reuse, accessibility and announcement.
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardView.h"

#include <gtest/gtest.h>

#include "foundation/TimeZone.h"
#include "rx/PassthroughSubject.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/LayoutCheck.h"

namespace orvio {
namespace {

using cards_test::entry;
using cards_test::nowNext;
using EventType = restkit::NowNextContainer::EventType;
using imagecache::FakeImageManager;

// SetUp both scripts these paths in the fake image manager and hands them to the data source, so a
// load started by the card finds its scripted result.
constexpr const char* kSquareOne = "https://img.example/i/one.png";
constexpr const char* kSquareTwo = "https://img.example/i/two.png";

// Holds one card in a window, a data source that tests change before making another model, and a
// stream that stands for the now/next feed. A test configures the card, lets pending work finish
// with settle(), then reads the card's views or its description.
class JEXLiveCardViewTest : public cards_test::CardTest {
protected:
    // The time zone is fixed to UTC because the tests compare clock times as text, such as
    // "09:58pm - 10:58pm".
    void SetUp() override {
        timeZone = foundation::TimeZone::utc();
        CardTest::SetUp();
        source.primary = TextStyleItem{"Channel One", design::VELTextStyleName::bodyBold, ui::Color::white()};
        source.house = "CH1";
        source.squareOne = kSquareOne;
        source.squareTwo = kSquareTwo;
        // The two pictures differ in size, 200 by 200 against 100 by 100, so a test can tell from
        // the image's size alone which of the two the card chose.
        imageManager->script(kSquareOne, FakeImageManager::Result::imageOfSize({200, 200}));
        imageManager->script(kSquareTwo, FakeImageManager::Result::imageOfSize({100, 100}));
        card = ui::make<JEXLiveCardView>(ui::Rect{{0, 0}, {614, 264}});
        h().window()->addSubview(card);
    }
    // Every model made here listens to the same `stream`, so one send reaches whichever card is
    // configured at the time. The model is built from `source` as it stands at the call, so
    // changes to `source` must come before it.
    std::shared_ptr<JEXLiveCardViewModel> model(std::optional<restkit::NowNext> value) {
        return JEXLiveCardViewModel::make(source, std::move(value), stream.publisher(), nullptr, config_);
    }
    // The programme began 900 seconds ago and ends in 2700, so it lasts 3600 and its progress is
    // 900 / 3600 = 0.25. "Weather" starts at the second "News" ends. Only the event type varies
    // between tests.
    restkit::NowNext programme(EventType type = EventType::OnAir) {
        auto now = entry("News", nowSeconds() - 900, nowSeconds() + 2700, type);
        now.captions = true;
        now.classification = "M";
        return nowNext(now, entry("Weather", nowSeconds() + 2700, nowSeconds() + 3600));
    }
    std::string shown() const { return ui::describe(*card); }
    /// Runs the focus look as the engine would: every coordinated animation inside the focus animation.
    void focusLook(bool focused) {
        // updateOnFocusChange only queues its animations in the coordinator; nothing is applied
        // until the loop below runs each entry. The kind is passed on as text, and the focus test
        // later reads it back from the recorded animations.
        ui::FocusAnimationCoordinator coordinator;
        card->updateOnFocusChange(focused, coordinator);
        for (auto& e : coordinator.entries()) {
            ui::detail::runCoordinatedFocusAnimation(
                e.kind == ui::FocusAnimationCoordinator::Kind::unfocusing ? "unfocusing" : "focusing", e.animations);
        }
    }

    // Tests edit this between models, for example dropping a picture path, to reach the card's
    // other cases.
    cards_test::TestCardDataSource source;
    std::shared_ptr<testing::SettableConfigProvider> config_ = cards_test::nowNextSwitch();
    // Updates are sent under "CH1", the same value SetUp gives to `source.house`.
    rx::PassthroughSubject<NowNextUpdate, rx::Never> stream;
    // Shared ownership with the window: a test that wants the card destroyed has to remove it from
    // its superview as well as reset this pointer.
    std::shared_ptr<JEXLiveCardView> card;
};

TEST_F(JEXLiveCardViewTest, OnAirModelShowsProgrammeTimeBadgesAndProgress) {
    card->configureCard(model(programme()));
    settle();
    const auto text = shown();
    EXPECT_NE(text.find("\"News\""), std::string::npos) << text;
    // The start is 900 seconds before the test clock and the end 2700 after it, so the clock
    // stands at 10:13pm: 15 minutes back is 09:58pm, 45 minutes on is 10:58pm.
    EXPECT_NE(text.find("\"09:58pm - 10:58pm\""), std::string::npos) << text;
    EXPECT_NE(text.find("[progress 0.25]"), std::string::npos) << text;
    EXPECT_EQ(text.find("OFF AIR"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Up next"), std::string::npos) << "up next only while focused\n" << text;
    EXPECT_EQ(text.find("Label \"Channel One\""), std::string::npos) << "stream title only while focused\n" << text;

    EXPECT_FALSE(card->nowCaptionImage()->isHidden());
    EXPECT_FALSE(card->nowClassificationImage()->isHidden());
    // The classification badge has to be the third arranged view of the programme line, so adding
    // or moving a view before it breaks this.
    EXPECT_EQ(card->programInfoStackView()->arrangedSubviews().at(2), card->nowClassificationImage());
    EXPECT_EQ(card->nowProgressView()->progressTintColor(), orvioStatusYellow());
    EXPECT_EQ(card->nowProgressView()->trackTintColor(), ui::Color::white().withAlpha(0.7));
    EXPECT_FALSE(card->nowProgressView()->isAccessibilityElement());
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{200, 200})) << "square one while on air";
    EXPECT_FALSE(card->imageBorderView()->isHidden()) << "the ring shows once the picture has loaded";
    EXPECT_EQ(card->imageView()->accessibilityLabel(), "Channel One") << "the logo carries the channel's name";
    EXPECT_TRUE(card->isAccessibilityElement());
    // rfind with position 0 can match only at the start, so this checks a prefix. Whatever the
    // label says after the captions part is left open.
    EXPECT_EQ(card->accessibilityLabel()->rfind("Channel One,News,09:58pm to 10:58pm,closed captions available", 0), 0u)
        << *card->accessibilityLabel();
    EXPECT_EQ(card->title(), "News");
    EXPECT_EQ(card->titleLabel()->textAlignment(), ui::TextAlignment::left);
    EXPECT_TRUE(card->titleLabel()->isMarqueeEnabled());
}

TEST_F(JEXLiveCardViewTest, OffAirAfterTheFirstDelivery) {
    // The model already carries the off-air record here, yet the status label stays hidden until
    // settle() has let the first delivery through.
    card->configureCard(model(programme(EventType::OffAir)));
    EXPECT_TRUE(card->statusLabel()->isHidden()) << "the status waits for the first delivery";
    settle();
    EXPECT_FALSE(card->statusLabel()->isHidden());
    const auto text = shown();
    EXPECT_NE(text.find("\"OFF AIR\""), std::string::npos) << text;
    EXPECT_NE(text.find("Label \"Channel One\""), std::string::npos) << text;
    EXPECT_TRUE(card->nowTimeLabel()->isHidden());
    EXPECT_TRUE(card->nowCaptionImage()->isHidden());
    EXPECT_TRUE(card->nowClassificationImage()->isHidden());
    EXPECT_TRUE(card->nowProgressView()->isHidden());
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{100, 100})) << "square two while off air";
    // Off air the spoken text takes another form: title and subtitle, without the channel name,
    // times or captions that the on-air label begins with.
    EXPECT_EQ(card->accessibilityLabel(), "News. Subtitle");

    // On air, focus reveals the up next line, so the focus look has to run here to show that being
    // off air keeps it hidden.
    focusLook(true);
    EXPECT_TRUE(card->upNextLabel()->isHidden()) << "no up next while off air";
}

// Without a record the card falls back to the channel: its name as the title and square one as the
// picture. A later no-stream update then swaps the picture to square two and the title to the
// programme, but leaves the status label hidden, which separates it from off air.
TEST_F(JEXLiveCardViewTest, NoRecordAndNoStreamPictures) {
    card->configureCard(model(std::nullopt));
    settle();
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{200, 200}));
    EXPECT_TRUE(card->statusLabel()->isHidden());
    EXPECT_EQ(card->title(), "Channel One");

    // The same card and model stay in place, so the changes below come from the delivery and not
    // from a new configuration.
    stream.send({"CH1", programme(EventType::NoStream)});
    settle();
    EXPECT_EQ(card->imageView()->image()->size(), (ui::Size{100, 100})) << "no stream: square two";
    EXPECT_TRUE(card->statusLabel()->isHidden()) << "no stream is not off air";
    EXPECT_EQ(card->title(), "News");
}

TEST_F(JEXLiveCardViewTest, MissingPathsFailedLoadsAndBackgroundColour) {
    // Both paths go before the model is made, so no load starts and neither picture nor ring
    // appears.
    source.squareOne.reset();
    source.squareTwo.reset();
    card->configureCard(model(std::nullopt));
    settle();
    EXPECT_FALSE(card->imageView()->image());
    EXPECT_TRUE(card->imageBorderView()->isHidden());

    // SetUp scripts no image for this path, so the load ends without a picture. The ring and the
    // background colour depend on the load having finished, not on its having succeeded.
    source.squareOne = "https://img.example/i/broken.png";
    source.imageBackground = ui::Color::rgb(0, 0, 1);
    card->configureCard(model(std::nullopt));
    settle();
    EXPECT_FALSE(card->imageView()->image());
    EXPECT_FALSE(card->imageBorderView()->isHidden()) << "a failed load still shows the ring";
    EXPECT_EQ(card->imageView()->layer().backgroundColor(), ui::Color::rgb(0, 0, 1));
}

TEST_F(JEXLiveCardViewTest, ClearEndsTheSubscriptionAndDropsStaleLoads) {
    // Hold mode keeps the load pending, which gives the test time to clear the card between the
    // request and its result.
    imageManager->setHoldMode(true);
    card->configureCard(model(std::nullopt));
    ASSERT_EQ(imageManager->pending().size(), 1u);
    card->clearCard();
    EXPECT_FALSE(card->cardViewModel());
    EXPECT_FALSE(card->hasNowNextSubscription());
    EXPECT_EQ(imageManager->cancellations().size(), 1u) << "the pending picture is cancelled";
    // The order matters: the load is released and the update sent only after clearCard(), so both
    // arrive at a card that has already let go of its model. Neither may bring back a picture, a
    // ring, a status or a title.
    imageManager->releaseAll();
    stream.send({"CH1", programme(EventType::OffAir)});
    settle();
    EXPECT_FALSE(card->imageView()->image()) << "a stale load never lands";
    EXPECT_TRUE(card->imageBorderView()->isHidden());
    EXPECT_TRUE(card->statusLabel()->isHidden()) << "deliveries after clearCard change nothing";
    EXPECT_FALSE(card->isAccessibilityElement());
    EXPECT_FALSE(card->accessibilityLabel());
    EXPECT_FALSE(card->title());

    // A configuration with no picture path cancels the load of the one before.
    imageManager->setHoldMode(true);
    // This starts a load of square one, still held. The second configuration has no path and so
    // starts no load of its own; if it left the earlier one running, releaseAll() would put square
    // one on a card that should have no picture.
    card->configureCard(model(std::nullopt));
    source.squareOne.reset();
    card->configureCard(model(std::nullopt));
    imageManager->releaseAll();
    settle();
    EXPECT_FALSE(card->imageView()->image());
    EXPECT_TRUE(card->isAccessibilityElement()) << "a spoken description makes it an element again";
}

TEST_F(JEXLiveCardViewTest, FollowsNowNextAndAViewGoneDropsDeliveries) {
    // The test keeps the model alive to the end, so the send after the card has gone still has a
    // living model behind it.
    const auto m = model(std::nullopt);
    card->configureCard(m);
    settle();
    stream.send({"CH1", programme()});
    settle();
    EXPECT_EQ(card->title(), "News");
    stream.send({"CH1", programme(EventType::OffAir)});
    settle();
    EXPECT_FALSE(card->statusLabel()->isHidden());

    // The window and the fixture each own the card. With both references dropped, the weak pointer
    // expires only if nothing else, the subscription included, owns it.
    std::weak_ptr<JEXLiveCardView> weak = card;
    card->removeFromSuperview();
    card.reset();
    EXPECT_TRUE(weak.expired()) << "the subscription holds the card weakly";
    // There is nothing left to look at, so the check is that delivering to a destroyed card passes
    // without harm.
    stream.send({"CH1", programme()});
    settle();
}

TEST_F(JEXLiveCardViewTest, FocusLookRunsInsideTheCoordinatedAnimation) {
    card->configureCard(model(programme()));
    settle();
    // Clearing the records here makes index 0 below the first animation of the focus change, not
    // one left by configuring the card.
    h().clearRecords();
    const auto spoken = card->accessibilityLabel();
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->rfind("Channel One,News,", 0), 0u) << "the channel's name, focused or not: " << *spoken;
    focusLook(true);
    EXPECT_EQ(card->accessibilityLabel(), spoken) << "the card reads the same focused";
    EXPECT_FALSE(card->upNextLabel()->isHidden());
    EXPECT_FALSE(card->streamTitleLabel()->isHidden());
    EXPECT_EQ(card->imageBorderView()->layer().borderWidth(), JEXLiveCardView::circleBorderWidth);
    EXPECT_EQ(card->imageView()->transform(), ui::AffineTransform::scale(1.1, 1.1));
    EXPECT_EQ(card->imageBorderView()->transform(), ui::AffineTransform::scale(1.1, 1.1));
    const auto text = shown();
    EXPECT_NE(text.find("\"Up next: Weather\""), std::string::npos) << text;
    EXPECT_NE(text.find("Label \"Channel One\""), std::string::npos) << text;
    const auto& recorded = h().animations();
    // One focus change records two animations: the coordinated one, and inside it the card's own
    // "animate", which takes over the outer duration.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].kind, "focusing");
    EXPECT_EQ(recorded[1].kind, "animate");
    EXPECT_DOUBLE_EQ(recorded[1].duration, recorded[0].duration) << "the inherited duration";

    focusLook(false);
    EXPECT_TRUE(card->upNextLabel()->isHidden());
    EXPECT_TRUE(card->streamTitleLabel()->isHidden());
    EXPECT_EQ(card->imageBorderView()->layer().borderWidth(), 0);
    EXPECT_EQ(card->imageView()->transform(), ui::AffineTransform::identity());
    // The records were not cleared in between, so index 2 is the first entry of the second focus
    // change, after the two of the first.
    EXPECT_EQ(h().animations()[2].kind, "focusing") << "both directions use the focusing animations";

    // Scale and text are independent: a cleared card still grows on focus, but has no up next or
    // channel name to reveal.
    card->clearCard();
    focusLook(true);
    EXPECT_TRUE(card->upNextLabel()->isHidden()) << "no model: both lines stay hidden";
    EXPECT_EQ(card->imageView()->transform(), ui::AffineTransform::scale(1.1, 1.1));
}

// The title follows each programme in the text column beside the picture: whole on one line where it fits, wrapped
// between words, ending in an ellipsis where two lines cannot hold it; the focused card's channel name above it,
// never over it. Each programme comes after a shorter one, as the hours go by on a card that stays on screen.
TEST_F(JEXLiveCardViewTest, TheTitleFillsTheTextColumnWhateverCameBefore) {
    const struct {
        const char* name;
        ui::Size card;  // the rail's card, and the Watch Live grid's
        bool focused;
        std::string title;
        std::size_t lines;
    } cases[] = {
        {"a title that fits, on a rail", {614, 264}, false, "The Last Orchard", 1},
        {"a title that fits, focused in the grid", {777, 276}, true, "Glass Mountain Rescue", 1},
        {"a title too long for one line, focused on a rail",
         {614, 264},
         true,
         "The Long Road Home Through the Glass Mountains at Night",
         2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case needs its own card size, so the card from SetUp or from the case before is
        // taken out and a new one put in the window.
        card->removeFromSuperview();
        card = ui::make<JEXLiveCardView>(ui::Rect{{0, 0}, tc.card});
        h().window()->addSubview(card);
        card->configureCard(model(std::nullopt));
        settle();
        // "News" is delivered and laid out first, then the longer title. A label that kept the
        // width it had for the short text would fail the checks below, which a single delivery
        // could not show.
        for (const std::string& title : {std::string("News"), tc.title}) {
            auto now = entry(title, nowSeconds() - 900, nowSeconds() + 2700);
            stream.send({"CH1", nowNext(now, entry("Weather", nowSeconds() + 2700, nowSeconds() + 3600))});
            settle();
        }
        focusLook(tc.focused);
        settle();

        const auto findings = ui::layoutFindings(*h().window());
        EXPECT_TRUE(findings.empty()) << ui::formatLayoutFindings(findings);
        const auto& label = *card->titleLabel();
        // The picture's ring box is 216 wide, and 20 more are taken off. On the 614 card this
        // leaves 614 - 216 - 20 = 378 for text, on the 777 card 541.
        const double column = tc.card.width - 216 - 20;
        // The title is laid out again with the label's own width, font and line limit, so the
        // count is of lines that are really drawn at that width.
        ui::TextLayoutOptions options;
        options.maxWidth = label.bounds().width();
        options.numberOfLines = label.numberOfLines();
        const auto drawn = ui::TextModel::layout(*label.attributedText(), label.font(), options);
        EXPECT_EQ(drawn.lines.size(), tc.lines) << "drawn in a title " << label.bounds().width() << " wide";
        EXPECT_LE(label.frame().width(), column);
        if (tc.focused) {
            ASSERT_FALSE(card->streamTitleLabel()->isHidden());
            EXPECT_LE(card->streamTitleLabel()->frame().maxY(), label.frame().minY()) << "the channel's name above";
        }
    }
}

TEST_F(JEXLiveCardViewTest, RingColourFollowsContrastAtConstruction) {
    EXPECT_EQ(card->imageBorderView()->layer().borderColor(), orvioStatusYellow());
    // The card from SetUp was built under the earlier traits. A view built while high contrast is
    // in force gets a white ring, and the older card keeps its yellow one, as it does not follow
    // later changes.
    auto traits = ui::TraitCollection::current();
    traits.accessibilityContrast = ui::Contrast::high;
    ui::testing::ScopedTraits high(traits);
    EXPECT_EQ(ui::make<JEXLiveCardView>()->imageBorderView()->layer().borderColor(), orvioWhite());
    EXPECT_EQ(card->imageBorderView()->layer().borderColor(), orvioStatusYellow()) << "read once";
}

TEST_F(JEXLiveCardViewTest, TheBadgesKeepTheirProportionsInTheirBoxes) {
    card->configureCard(model(programme()));
    // A classification badge is drawn twice as wide as it is tall; its box is square.
    card->nowClassificationImage()->setImage(ui::Image::withSize({48, 24}));
    settle();
    ASSERT_FALSE(card->nowClassificationImage()->isHidden());
    // Only distortion matters here, so findings of other kinds are passed over. A 48 by 24 image
    // stretched to fill a square box would be reported.
    for (const auto& finding : ui::layoutFindings(*h().window()))
        EXPECT_NE(finding.kind, ui::LayoutFinding::Kind::distortedImage) << finding.message;
}

TEST_F(JEXLiveCardViewTest, LayoutConstraints) {
    // No model is configured, so these sizes come from the card's constraints alone.
    h().settle();
    EXPECT_EQ(card->imageView()->frame().size, (ui::Size{200, 200}));
    EXPECT_EQ(card->imageBorderView()->frame().size, (ui::Size{216, 216}));
    // Each radius is half its view's side, 200 / 2 and 216 / 2, which makes both round. Changing a
    // size means changing its radius too.
    EXPECT_EQ(card->imageView()->layer().cornerRadius(), 100);
    EXPECT_EQ(card->imageBorderView()->layer().cornerRadius(), 108);
    EXPECT_EQ(card->nowProgressView()->radius(), 4);
    EXPECT_EQ(card->programInfoStackView()->spacing(), 14);
}

TEST_F(JEXLiveCardViewTest, CellHostsOneCardAndClearsItOnReuse) {
    EXPECT_EQ(JEXLiveCardCell::reuseIdentifier(), "JEXLiveCardCell_Id");
    auto cell = ui::make<JEXLiveCardCell>(ui::Rect{{0, 0}, {614, 264}});
    h().window()->addSubview(cell);
    ASSERT_TRUE(cell->accessibilityElements());
    EXPECT_EQ(*cell->accessibilityElements(), std::vector<std::shared_ptr<ui::View>>{cell->card()});
    EXPECT_EQ(cell->card()->accessibilityTraits(), ui::AccessibilityTraits::button);
    EXPECT_EQ(cell->card()->superview(), cell->contentView());

    cell->card()->configureCard(model(programme()));
    settle();
    cell->prepareForReuse();
    EXPECT_FALSE(cell->card()->hasNowNextSubscription()) << "a recycled cell no longer follows its channel";
    // Sent after reuse, an off-air update would show the status label if the cell's card still
    // followed its channel.
    stream.send({"CH1", programme(EventType::OffAir)});
    settle();
    EXPECT_TRUE(cell->card()->statusLabel()->isHidden());
    EXPECT_FALSE(cell->card()->title());

    // VoiceOver on an unfocused cell: the card's label, else its title, a second later.
    cell->card()->configureCard(model(std::nullopt));
    settle();
    // The cell was never given focus, which is the case in which it speaks. Nothing may be
    // announced until a full second has passed on the test clock.
    cell->accessibilityElementDidBecomeFocused();
    EXPECT_TRUE(announcements().empty());
    advance(1.0);
    EXPECT_EQ(announcements(), std::vector<std::string>{"Channel One"});
    cell->card()->setAccessibilityLabel(std::nullopt);
    cell->accessibilityElementDidBecomeFocused();
    advance(1.0);
    EXPECT_EQ(announcements().back(), "Channel One") << "the title";
}

}  // namespace
}  // namespace orvio
