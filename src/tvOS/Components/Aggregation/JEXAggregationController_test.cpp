/*
 * Drives a whole aggregation screen with remote presses, scrolls and advanced time, then reads
 * back what the screen shows and what it hands on. A test fills the model's section list first and
 * shows the screen afterwards, so that the main collection view counts its sections from that
 * list. One index names a rail everywhere: section 2 of the list is section 2 of the main
 * collection view, with the hero header at 0. Later edits to the list reach the collection view
 * through a refresh, and the reload tests work in that gap between model and screen. The last test
 * exercises a rail cell without any screen around it.
 */
#include "tvOS/Components/Aggregation/JEXAggregationController.h"

#include <gtest/gtest.h>

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "tvOS/Components/Aggregation/AggregationTestSupport.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewCell.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/Object.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

using aggregation_test::collection;
using aggregation_test::videos;
using Section = JEXAggregationViewSectionType;
using Context = JEXCollectionAnalyticsContext;

// An aggregation screen as the home page builds it, recording what it hands on.
class TestAggregationScreen final : public ui::ViewController,
                                    public JEXAggregationController,
                                    public JEXFeaturedRailViewDelegate {
public:
    // The controller reads this same object through `aggViewModel()`, so an edit to its
    // `sectionList` changes the data source's answers at once, while the collection view keeps
    // laying out what it last counted until it reloads.
    std::shared_ptr<aggregation_test::TestAnalyticsPageModel> model =
        std::make_shared<aggregation_test::TestAnalyticsPageModel>();
    std::shared_ptr<ui::CollectionView> main =
        ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>());
    std::shared_ptr<ui::ActivityIndicatorView> spinner = ui::make<ui::ActivityIndicatorView>();
    std::shared_ptr<ui::View> backdrop = ui::make<ui::View>();
    // Null after construction. It has to be assigned before the view loads, because `viewDidLoad`
    // connects whatever carousel is here at that moment.
    std::shared_ptr<JEXFeaturedRailView> carousel;
    // This screen never empties the register by itself, so a title stays reported for the whole
    // test unless the test calls `reset()`.
    CollectionViewEventIndexTracker shown;
    std::vector<JEXLink> selected;
    std::vector<JEXLink> played;
    std::vector<std::string> impressions;  ///< module labels of the collection events

    ui::ViewController& aggregationViewController() override { return *this; }
    std::shared_ptr<ui::CollectionView> mainCV() const override { return main; }
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const override { return spinner; }
    std::shared_ptr<ui::View> spinnerContainer() const override { return backdrop; }
    CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() override { return shown; }
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return model; }
    void didSelectNavigationLink(const JEXLink& link) override { selected.push_back(link); }
    std::shared_ptr<JEXFeaturedRailView> featuredRailView() const override { return carousel; }
    analytics::AnalyticsEmitter collectionAnalyticsEmitter() const override {
        // The requirement is const but recording has to append, hence the cast; the screen itself
        // is created non-const. The lambda keeps a plain pointer into the screen, so the emitter
        // must not be used after the screen is gone.
        auto* labels = const_cast<std::vector<std::string>*>(&impressions);
        return analytics::AnalyticsEmitter([labels](std::string_view, const analytics::ContextDict& dict) {
            const auto* context = analytics::get_as<analytics::CollectionEventContext>(
                dict, analytics::CollectionEventContext::contextInfoKey);
            // An event without a collection context still leaves an entry, "?", so a comparison of
            // the whole list fails instead of overlooking it.
            labels->push_back(context ? context->moduleLabel() : "?");
        });
    }
    // Recorded apart from `selected`, which lets a test tell a hero play from a card selection.
    void didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) override { played.push_back(type.link); }

    // The spinner comes last because it is laid out over the collection view, which must be
    // installed by then.
    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        configureFeaturedRailView();
        configureMainCollectionView();
        configureSpinner();
    }
};

// Gives each test a new screen with its own model, register and recordings, so no reported title
// or counted section carries over. The model is still unfilled after `SetUp`: a test calls
// `homePage()`, makes its changes to the list and then calls `show()`.
class AggregationControllerTest : public cards_test::CardTest {
protected:
    std::shared_ptr<TestAggregationScreen> screen;

    void SetUp() override {
        CardTest::SetUp();
        screen = ui::make<TestAggregationScreen>();
        screen->carousel = JEXFeaturedRailView::make();
    }
    // The fixture lets go of the screen before the base class takes down what it set up, the
    // reverse of the order in `SetUp`.
    void TearDown() override {
        screen.reset();
        CardTest::TearDown();
    }
    /// A home-like page: the hero header, two rails with deep-linked cards and a third rail titled like the first.
    void homePage() {
        // The hero collection goes into the page as well as into section 0, so both describe the
        // same three videos. The rails are written into the list by hand. Sections 1 and 3 differ
        // in identifier and context but share the title "Rail A", which is what the once-per-title
        // reporting is tested with.
        restkit::Category page;
        page.featuredCollection = collection("hero", "Hero", videos(3, "h"));
        screen->model->page = aggregationModel(page);
        screen->model->sectionList = {
            Section::header(page.featuredCollection, Context::collection("hero")),
            Section::railCollection(collection("a", "Rail A", videos(9, "a"), {}, "/collection/a"),
                                    Context::collection("a")),
            Section::railCollection(collection("b", "Rail B", videos(3, "b")), Context::collection("b")),
            Section::railCollection(collection("c", "Rail A", videos(3, "c")), Context::collection("c")),
        };
    }
    // Call this after the model is filled, since making the screen the root loads its view. The
    // hide takes effect 0.4 seconds after it is asked for, so advancing by 0.5 passes it and the
    // backdrop no longer covers the page when the test goes on.
    void show() {
        h().setRoot(screen);
        screen->showSpinner({.show = false});
        h().advance(0.5);
        h().settle();
    }
    /// The home-like page with an untitled carousel rail at section 1 (Rail A moves to section 2), scrolled so
    /// that both rails are in sight.
    void showCarouselRailThenRailA() {
        homePage();
        screen->model->sectionList.insert(screen->model->sectionList.begin() + 1,
                                          Section::featuredCollection(collection("f", "F", videos(2))));
        show();
        screen->main->scrollToItem({2, 0}, ui::ScrollPosition::bottom);
        h().settle();
    }
    // Item 0 is enough because a rail section holds a single cell. The result is null for a
    // section that is scrolled out of sight and for the header section, which has no items, so
    // callers check it before use.
    std::shared_ptr<JEXCollectionRailCell> rail(int section) const {
        return std::dynamic_pointer_cast<JEXCollectionRailCell>(screen->main->cellForItem({section, 0}));
    }
    /// The main section and card of the focused card, if a card holds focus.
    std::optional<std::pair<int, int>> focusedCard() {
        // Compares the focused item by identity with the visible cards of each rail on screen. The
        // search starts at section 1, as the header section has no rail. Focus on the carousel's
        // play button therefore gives no result, which the focus loops read as "keep pressing".
        auto focused = h().focusedItem();
        for (int section = 1; section < static_cast<int>(screen->model->sectionList.size()); ++section) {
            auto cell = rail(section);
            if (!cell) continue;
            for (const auto& card : cell->collectionView()->visibleCells()) {
                // The pair holds the main section and the item within the row; the row's own
                // section is dropped. The view-all tile, at section 1 item 0 of its row, would
                // thus read as item 0.
                if (card == focused)
                    return std::make_pair(section, cell->collectionView()->indexPathForCell(*card)->item);
            }
        }
        return std::nullopt;
    }
};

TEST_F(AggregationControllerTest, RailsShowTheirTitlesAndCards) {
    homePage();
    show();
    EXPECT_EQ(screen->main->numberOfSections(), 4);
    EXPECT_EQ(screen->main->numberOfItems(0), 0) << "the header section holds the carousel only";
    auto header = std::dynamic_pointer_cast<JEXFeatureRailHeaderView>(
        screen->main->supplementaryView(ui::kElementKindSectionHeader, {0, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->featuredRailView(), screen->carousel);
    // The expected height works out as 1080 * 3 / 4 + 30 = 840.
    EXPECT_EQ(header->frame().size, (ui::Size{1920, 1080 * 3 / 4.0 + 30}));

    auto first = rail(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "Rail A");
    EXPECT_TRUE(first->headingLabel()->isHidden());
    EXPECT_EQ(first->collectionViewHeight(), 350);
    EXPECT_EQ(first->collectionView()->numberOfSections(), 2) << "nine cards, then the view-all tile";
    EXPECT_EQ(first->collectionView()->numberOfItems(0), 9);
    auto card = std::dynamic_pointer_cast<JEXCardCollectionCell>(first->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(card) << "cards are filled before they are displayed";
    EXPECT_EQ(card->card()->titleLabel()->text(), "Title 1");
    EXPECT_EQ(card->frame().size, (ui::Size{375, 340}));
}

TEST_F(AggregationControllerTest, FocusMovesAcrossRailsReportingEachTitleOnce) {
    homePage();
    show();
    // Gives null when focus is elsewhere, so it serves as the check that focus has left the rails.
    auto playButton = [&] {
        auto focused = h().focusedItem();
        return std::dynamic_pointer_cast<JEXFeatureRailCellButton>(focused);
    };
    // Walk down from wherever focus starts until it reaches the last rail.
    for (int i = 0; i < 6 && (!focusedCard() || focusedCard()->first != 3); ++i) h().press(ui::PressType::downArrow);
    ASSERT_TRUE(focusedCard());
    EXPECT_EQ(focusedCard()->first, 3);
    // Three rails were walked through but two events came out: section 3 finds "Rail A" already in
    // the register, put there by section 1.
    EXPECT_EQ(screen->impressions, (std::vector<std::string>{"Rail A", "Rail B"}))
        << "the third rail shares the first rail's title";

    // From section 3 one press reaches section 2; the next two go through section 1 to the
    // carousel.
    h().press(ui::PressType::upArrow);
    EXPECT_EQ(focusedCard()->first, 2);
    h().press(ui::PressType::upArrow);
    h().press(ui::PressType::upArrow);
    ASSERT_TRUE(playButton()) << "up from the first rail reaches the carousel's play button, not "
                              << (h().focusedItem() ? h().focusedItem()->typeName() : "nothing");
    EXPECT_EQ(screen->impressions.size(), 2u) << "rails already reported stay quiet";

    // Stands in for the screen disappearing, when an adopter empties its register. The next press
    // down moves focus back to Rail A without any reload, and that alone must report it again.
    screen->shown.reset();
    h().press(ui::PressType::downArrow);
    EXPECT_EQ(screen->impressions.back(), "Rail A") << "an emptied register reports again";
}

TEST_F(AggregationControllerTest, SelectionRoutesTheCardsLinkWithItsReferrer) {
    homePage();
    show();
    // The number of presses is bounded, so a focus that never reaches a card fails the assertion
    // below instead of looping for ever.
    for (int i = 0; i < 4 && !focusedCard(); ++i) h().press(ui::PressType::downArrow);
    ASSERT_TRUE(focusedCard());
    // Taken before the press to the right, which is why the expectations use `item + 1`. If focus
    // entered at section 1, card 0, the selected card is card 1, with item position 1 and list
    // position 1.
    const auto [section, item] = *focusedCard();
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);
    ASSERT_EQ(screen->selected.size(), 1u);
    const auto expected = screen->model->cardLink(section, {0, item + 1});
    EXPECT_EQ(screen->selected[0].path(), expected->path());
    const auto* referrer = screen->selected[0].userInfoAs<analytics::LinkReferrer>();
    ASSERT_TRUE(referrer);
    EXPECT_EQ(referrer->itemPosition(), item + 1);
    // The list position is the main section itself, header included, so the first rail under the
    // hero counts as 1.
    EXPECT_EQ(referrer->listPosition(), section);
}

// Follows the carousel's own route: the screen is a `JEXFeaturedRailViewDelegate`, so configuring
// the carousel makes it the delegate, and the press arrives in `played` through
// `didUserInteraction`.
TEST_F(AggregationControllerTest, CarouselPlayButtonReachesTheScreen) {
    homePage();
    show();
    auto hero =
        std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(screen->carousel->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(hero);
    ASSERT_TRUE(hero->playButton()->link());
    EXPECT_EQ(hero->playButton()->link()->path(), "/show/s/video/h0");
    ASSERT_TRUE(h().focus(hero->playButton(), true));
    h().press(ui::PressType::select);
    ASSERT_EQ(screen->played.size(), 1u);
    EXPECT_EQ(screen->played[0].path(), "/show/s/video/h0");
    EXPECT_TRUE(screen->played[0].userInfoAs<analytics::LinkReferrer>()) << "the hero link carries the referrer";
}

TEST_F(AggregationControllerTest, ThePlayButtonsIconKeepsItsProportionsBesideItsTitle) {
    homePage();
    show();
    auto hero =
        std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(screen->carousel->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(hero);
    // The bundle's play icon is square; the icon's inset beside the title widens its box.
    hero->playButton()->setImage(ui::Image::withSize({48, 48}));
    h().settle();
    // Makes sure the case is a real one. In a square box a square image could not be stretched,
    // and the check below would pass without proving anything.
    ASSERT_GT(hero->playButton()->imageView()->frame().width(), hero->playButton()->imageView()->frame().height());
    // Looks through the whole window but rejects distorted images alone; layout findings of other
    // kinds do not fail this test.
    for (const auto& finding : ui::layoutFindings(*h().window()))
        EXPECT_NE(finding.kind, ui::LayoutFinding::Kind::distortedImage) << finding.message;
}

TEST_F(AggregationControllerTest, SpacingsAndInsetsFollowTheRail) {
    showCarouselRailThenRailA();
    // Both rails must be on screen: the controller finds a row's section from the main cell under
    // the row's origin, so the calls below depend on those cells being there.
    ASSERT_TRUE(rail(1) && rail(2));
    auto& main = *screen->main;
    EXPECT_EQ(screen->aggMinimumLineSpacingForSectionAt(main, 1), 48);
    EXPECT_EQ(screen->aggMinimumLineSpacingForSectionAt(*rail(1)->collectionView(), 0), 40) << "carousel rail";
    EXPECT_EQ(screen->aggMinimumLineSpacingForSectionAt(*rail(2)->collectionView(), 0), 48);
    // Section 1 of the row is the view-all tile. Its left inset of 48 equals the spacing between
    // the cards of this rail, while the cards' own section has no inset.
    EXPECT_EQ(screen->aggInsetForSectionAt(*rail(2)->collectionView(), 1), (ui::EdgeInsets{0, 48, 0, 0}))
        << "the view-all tile stands apart";
    EXPECT_EQ(screen->aggInsetForSectionAt(*rail(2)->collectionView(), 0), ui::EdgeInsets{});
    // This row lies outside the main collection view, so no main section is found for it. The
    // operations then fall back to no sections, a zero size and the standard spacing of 48.
    auto outside = ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>());
    EXPECT_EQ(screen->aggNumberOfSections(*outside), 0) << "a row outside the page answers nothing";
    EXPECT_EQ(screen->aggSizeForItemAt(*outside, {0, 0}), (ui::Size{0, 0}));
    EXPECT_EQ(screen->aggMinimumLineSpacingForSectionAt(*outside, 0), 48);
    auto carouselCard = std::dynamic_pointer_cast<JEXCarouselCardCell>(rail(1)->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(carouselCard);
    // Measures the laid-out gap, from the first card's right edge to the second card's left edge,
    // to show that the delegate's answer really reaches the layout.
    EXPECT_EQ(carouselCard->frame().origin.x - rail(1)->collectionView()->cellForItem({0, 0})->frame().maxX(), 40)
        << "the delegate's spacing wins over the cell's 50";
}

TEST_F(AggregationControllerTest, AFocusedCardsBadgeAndGrowthStayClearOfItsRailsTitleAndTheRowOfItsCell) {
    showCarouselRailThenRailA();
    for (int section : {1, 2}) {
        auto cell = rail(section);
        ASSERT_TRUE(cell) << section;
        // Window coordinates are used throughout this test, because the row, its cell, the badge
        // and the title sit in different parents and their plain frames could not be compared.
        const auto row = cell->collectionView()->frameInWindow();
        EXPECT_LE(row.maxY(), cell->frameInWindow().maxY()) << section << ": the row fits its cell";
    }
    // The untitled carousel rail keeps no room for a title.
    EXPECT_TRUE(rail(1)->titleLabel()->isHidden());
    EXPECT_TRUE(rail(1)->containerView()->titleGap->isHidden());

    // A titled rail: the badge over a card's image, grown with it when focused (the platform grows a focused
    // card's image by 8 % about its centre), stays under the title.
    auto card = std::dynamic_pointer_cast<JEXCardCollectionCell>(rail(2)->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(card);
    const ui::Rect image = card->card()->imageView()->frameInWindow();
    const double badgeTop = card->card()->statusContainer()->frameInWindow().minY();
    // The calculation below relies on the badge being higher than the image. Were it not, the
    // grown image's own top edge would be the one to compare with the title.
    ASSERT_LT(badgeTop, image.minY()) << "the badge overhangs the image";
    // Growth about the centre moves a point away from it by 8 % of its distance. With a centre at
    // y 200 and a badge top at 100, the distance of 100 becomes 108 and the grown top is 92.
    const double grownTop = image.midY() - (image.midY() - badgeTop) * 1.08;
    EXPECT_GE(grownTop, rail(2)->titleLabel()->frameInWindow().maxY());

    // Hiding both texts takes the room away; a title brings it back.
    rail(2)->refreshTileLabel(std::nullopt);
    // The heading was hidden already, so removing the title leaves no text and the gap closes.
    // Either text is enough to open it: below, the heading returns while the title stays away.
    EXPECT_TRUE(rail(2)->containerView()->titleGap->isHidden());
    rail(2)->refreshHeadingLabel(TextStyleItem{"Heading", design::VELTextStyleName::headlineSmall, ui::Color::white()});
    EXPECT_FALSE(rail(2)->containerView()->titleGap->isHidden());
}

TEST_F(AggregationControllerTest, UserDataRefreshReloadsOnlyItsRails) {
    homePage();
    // Set before `show()`, so the collection view counts this rail from the start and the later
    // refresh finds the same rail at the same section.
    screen->model->sectionList[2] =
        Section::railCollection(collection("cw", "Continue", videos(2, "w")), Context::collection("continue_watching"));
    show();
    screen->main->scrollToItem({2, 0}, ui::ScrollPosition::bottom);
    h().settle();
    ASSERT_TRUE(rail(2));
    ASSERT_EQ(rail(2)->collectionView()->numberOfItems(0), 2);
    // Same identifier, title and context, with five cards where there were two: the kind of change
    // that an in-place reload can take.
    screen->model->sectionList[2] =
        Section::railCollection(collection("cw", "Continue", videos(5, "w")), Context::collection("continue_watching"));
    screen->refreshKolvoContents(*screen->main);
    h().settle();
    ASSERT_TRUE(rail(2));
    EXPECT_EQ(rail(2)->collectionView()->numberOfItems(0), 5);

    // A section count that no longer matches the model: a full reload, keeping the scroll position.
    const double offset = screen->main->contentOffset().y;
    // The model now has three sections while the collection view still lays out four, which rules
    // out an in-place reload.
    screen->model->sectionList.pop_back();
    screen->refreshKolvoContents(*screen->main);
    EXPECT_EQ(screen->main->numberOfSections(), 4) << "the full reload waits for the main queue";
    h().settle();
    EXPECT_EQ(screen->main->numberOfSections(), 3);
    EXPECT_EQ(screen->main->contentOffset().y, offset);
}

TEST_F(AggregationControllerTest, AnInPlaceReloadNeedsTheSameRailsInTheSameOrder) {
    // The page the collection view shows: the header, Rail A, the continue-watching rail, Rail B, Rail A's namesake.
    const auto continueWatching = [](int cards) {
        // Builds the same rail each time, whatever the number of cards, so a case can change its
        // contents without changing which rail it is.
        return Section::railCollection(collection("cw", "Continue", videos(cards, "w")),
                                       Context::collection("continue_watching"));
    };
    // `inPlace` holds the main sections expected to be reloaded in place; no value means that
    // everything is reloaded.
    struct Case {
        const char* name;
        std::function<void(std::vector<Section>&)> change;
        std::optional<std::set<int>> inPlace;
    };
    const Case cases[] = {
        {"its cards only", [&](auto& s) { s[2] = continueWatching(5); }, std::set<int>{2}},
        {"a rail gone", [](auto& s) { s.pop_back(); }, std::nullopt},
        {"one rail for another at the same count",
         [](auto& s) {
             // The count stays at five and the user-data rail stays at section 2, so the
             // difference shows only when the rails themselves are compared.
             s[3] = Section::railCollection(collection("d", "Rail D", videos(3, "d")), Context::collection("d"));
         },
         std::nullopt},
        {"a rail of another title",
         [](auto& s) {
             // Identifier and context stay "b" and the title alone changes. That is enough to make
             // it another rail, since an in-place reload of section 2 would leave the old title on
             // screen.
             s[3] = Section::railCollection(collection("b", "Rail B2", videos(3, "b")), Context::collection("b"));
         },
         std::nullopt},
        {"two rails swapped", [](auto& s) { std::swap(s[1], s[3]); }, std::nullopt},
        {"the user-data rail come as another goes",
         [&](auto& s) {
             // The list goes from header, A, Continue, B, A to header, Continue, A, B, A. The
             // count is still five, but reloading section 1 alone would leave section 2 showing
             // Continue where the model has Rail A.
             s.erase(s.begin() + 2);
             s.insert(s.begin() + 1, continueWatching(2));
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so that the rails the controller remembers from one case
        // cannot influence the next. It has to come before `homePage()`, which fills the model of
        // the current screen.
        screen = ui::make<TestAggregationScreen>();
        screen->carousel = JEXFeaturedRailView::make();
        homePage();
        screen->model->sectionList.insert(screen->model->sectionList.begin() + 2, continueWatching(2));
        show();
        ASSERT_EQ(screen->main->numberOfSections(), 5);
        // Changes the model without telling the collection view, which goes on holding the five
        // rails it was shown with.
        c.change(screen->model->sectionList);
        // Asked before the refresh, because a reload brings the collection view back in line with
        // the model and the difference would be gone.
        EXPECT_EQ(screen->userDataSectionsReloadedInPlace(*screen->main), c.inPlace);
        // Whatever reload it takes, every rail then shows its own section's title.
        screen->refreshKolvoContents(*screen->main);
        h().settle();
        for (int section = 1; section < static_cast<int>(screen->model->sectionList.size()); ++section) {
            auto cell = rail(section);
            if (!cell) continue;  // below the screen
            EXPECT_EQ(cell->titleLabel()->text(), screen->model->sectionList[section].asMixedCollection()->title)
                << section;
        }
        // A collection view other than the main one is reloaded whole.
        auto other = ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>());
        // Nothing but the main collection view qualifies for an in-place reload, whatever state
        // the model is in.
        EXPECT_EQ(screen->userDataSectionsReloadedInPlace(*other), std::nullopt);
    }
}

TEST_F(AggregationControllerTest, AnotherAskOfTheCountBringsNoStaleRailBack) {
    // The data source's count is asked by more than the collection view's own counting (the toolkit checks a section
    // reload with it, and anything may ask it): once the rails changed, asking it before the refresh must not make
    // the rails on screen pass for the model's, nor a count the collection view does not hold.
    struct Case {
        const char* name;
        std::function<void(std::vector<Section>&)> change;
    };
    const Case cases[] = {
        {"the user-data rail moved up above Rail A", [](auto& s) { std::swap(s[1], s[2]); }},
        {"the last rail gone, below the screen", [](auto& s) { s.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen = ui::make<TestAggregationScreen>();
        screen->carousel = JEXFeaturedRailView::make();
        homePage();
        screen->model->sectionList.insert(screen->model->sectionList.begin() + 2,
                                          Section::railCollection(collection("cw", "Continue", videos(2, "w")),
                                                                  Context::collection("continue_watching")));
        show();
        // Brings sections 1 and 2 on screen and leaves section 4 off it, as the assertions below
        // confirm. The first case needs visible cells that become stale; the second needs a
        // removed rail that no visible cell shows.
        screen->main->scrollToItem({2, 0}, ui::ScrollPosition::bottom);
        h().settle();
        ASSERT_TRUE(rail(1));
        ASSERT_TRUE(rail(2));
        ASSERT_FALSE(rail(4));
        c.change(screen->model->sectionList);
        const int count = static_cast<int>(screen->model->sectionList.size());
        // The extra ask of the count. In the second case it already answers four while the
        // collection view holds five; in the first both say five, and the cells on screen are what
        // gives the swap away.
        EXPECT_EQ(screen->numberOfSections(*screen->main), count);
        // After that ask the answer must still be a full reload. For the swap, reloading the
        // user-data rail at section 1 alone would leave section 2 showing Continue instead of Rail
        // A.
        EXPECT_EQ(screen->userDataSectionsReloadedInPlace(*screen->main), std::nullopt);
        screen->refreshKolvoContents(*screen->main);
        h().settle();
        EXPECT_EQ(screen->main->numberOfSections(), count);
        for (int section = 1; section < count; ++section) {
            auto cell = rail(section);
            if (!cell) continue;  // below the screen
            EXPECT_EQ(cell->titleLabel()->text(), screen->model->sectionList[section].asMixedCollection()->title)
                << section;
        }
    }
}

TEST_F(AggregationControllerTest, SpinnerHidesAFractionOfASecondLater) {
    homePage();
    // Sets the root directly instead of calling `show()`, which would hide the spinner and remove
    // the initial backdrop that is checked next.
    h().setRoot(screen);
    EXPECT_FALSE(screen->backdrop->isHidden()) << "the backdrop covers the page until the first hide";
    // The hide is due 0.4 seconds from here and the show that follows does not cancel it. One turn
    // of the main queue runs the show, so the indicator spins; advancing by 0.4 then lets the
    // earlier hide run and stop it.
    screen->showSpinner({.show = false});
    screen->showSpinner({.show = true, .fullscreen = true});
    h().runTurn();
    EXPECT_TRUE(screen->spinner->isAnimating());
    EXPECT_FALSE(screen->backdrop->isHidden());
    h().advance(0.4);
    EXPECT_FALSE(screen->spinner->isAnimating()) << "a show within the delay is undone by the hide";
    EXPECT_TRUE(screen->backdrop->isHidden());
}

// MARK: The rail cell on its own

TEST_F(AggregationControllerTest, RailCellRefreshOperations) {
    // The cell is used without a window or a data source, so the checks read the values the
    // refresh operations set, not a finished layout.
    auto cell = ui::make<JEXCollectionRailCell>();
    cell->refreshHeadingLabel(std::nullopt);
    EXPECT_TRUE(cell->headingLabel()->isHidden());
    cell->refreshHeadingLabel(TextStyleItem{"Heading", design::VELTextStyleName::headlineSmall, ui::Color::white()});
    EXPECT_FALSE(cell->headingLabel()->isHidden());
    EXPECT_EQ(cell->headingLabel()->text(), "Heading");
    cell->refreshBackgroundColour(std::nullopt);
    EXPECT_EQ(cell->contentView()->backgroundColor(), ui::Color::clear());
    cell->refreshHeadingTitleSpacing(12, nullptr);
    EXPECT_EQ(cell->containerView()->headingTitleSpacerHeight->constant(), 12);
    cell->refreshMainStackViewTopHeight(30);
    EXPECT_EQ(cell->containerView()->mainStackViewHeight->constant(), 30);

    // The final `true` shows the spacer under the title. The second call below leaves it out, and
    // the spacer is hidden again, so a reused cell does not keep the earlier setting.
    cell->refreshCollectionView({}, {}, 350, 50, {}, true);
    const auto row = cell->collectionView();
    // The offset of -90 matches the left inset of 90: the row rests at its very start, with the
    // first card 90 points in from the edge.
    EXPECT_EQ(row->contentOffset(), (ui::Point{-90, 0}));
    EXPECT_EQ(row->contentInset(), (ui::EdgeInsets{0, 90, 0, 180}));
    EXPECT_FALSE(cell->containerView()->spacerUnderTitle->isHidden());
    EXPECT_EQ(cell->collectionViewHeight(), 350);
    cell->refreshCollectionView({}, {}, 350, 50, {});
    EXPECT_TRUE(cell->containerView()->spacerUnderTitle->isHidden());
    // The cell refuses focus itself and names its row as the preferred place, so that focus
    // entering the rail lands among the cards.
    EXPECT_FALSE(cell->canBecomeFocused());
    const auto preferred = cell->containerView()->preferredFocusEnvironments();
    ASSERT_EQ(preferred.size(), 1u);
    // The cast gives both sides the same pointer type; the comparison is of identity, so it must
    // be this very row.
    EXPECT_EQ(preferred[0], std::static_pointer_cast<ui::FocusEnvironment>(row));
}

}  // namespace
}  // namespace orvio
