// The show page through the UI harness: its sections and sizes, what the cells show, the screen view and the
// more-like-this impression, focus scrolling between rails with the containers' headings, the video-information
// panel that follows the resting focus, taps reported to the delegate, and the series selector's focus behaviour.
#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Show/JEXShowViewController.h"
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewController.h"
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewModel.h"
#include "tvOS/Screens/Show/ShowTestSupport.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

using showtest::relatedJson;
using PT = ui::PressType;

// Plays the coordinator for the page and for the series selector through one object, so both write
// to the same log. Each call it overrides appends one line in call order, which lets a test
// compare the whole log and catch extra or repeated reports as well as missing ones. It leaves
// viewWillAppearAgain() at its default, false, so the page is told of no model change when it
// comes back, even if the test has changed the model itself.
class RecordingShowDelegate final : public JEXShowViewControllerDelegate,
                                    public JEXSeriesSelectorViewControllerDelegate {
public:
    void didDismissViewController(ui::ViewController&) override { log.push_back("dismissed"); }
    void presentSeriesSelector() override { log.push_back("series selector"); }
    void didSelectNavigationLink(const JEXLink& link) override { log.push_back("navigate " + link.path()); }
    // The suffix " (button)" is logged just when a button came with the action, so the expected
    // text also proves that the page passed the tapped button on.
    void didSelectWatchlistAction(const JEXLink& link, const std::shared_ptr<JEXCaptionButtonView>& button) override {
        log.push_back("watchlist " + link.title().value_or("") + (button ? " (button)" : ""));
    }
    // Keeps the callback instead of running it. The test thereby chooses the moment the refresh is
    // finished and can look at the page both before and after it.
    void viewDidAppear(std::function<void()> callback) override {
        log.push_back("appeared");
        callbacks.push_back(std::move(callback));
    }
    void didSelectSeries(const JEXLink& link) override { log.push_back("series " + link.path()); }

    std::vector<std::string> log;
    // One entry per viewDidAppear() call, in order; running an entry stands for the services
    // having answered.
    std::vector<std::function<void()>> callbacks;
};

// Puts a real page into the UI harness with a recording emitter and a recording delegate. Time
// moves through harness->advance(), so the page's 0.3 second delays can be checked just before and
// at their end. Tests start from showStandardPage() or set the root themselves, then read the page
// through the lookup helpers below.
class ShowViewControllerTest : public testing::WithAppManagers<testing::AppTest> {
protected:
    // The order matters: the application managers come up first, then the harness, then the page
    // that uses both. The status route has to be in place before the page can emit a screen view.
    void SetUp() override {
        WithAppManagers::SetUp();
        harness.emplace();
        // Every screen view runs the re-consent check, which asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::status(500));
        // The null configuration makes the page take the shared one; the recorder's emitter
        // replaces the environment's, so that count() sees what the page posts.
        page = ui::make<JEXShowViewController>(JEXShowViewController::Dependencies{nullptr, recorder.emitter()});
        page->setDelegate(delegate);
    }
    // Takes things down in the reverse order of SetUp(): the fixture's hold on the page, then the
    // harness, then the managers they relied on.
    void TearDown() override {
        page.reset();
        harness.reset();
        WithAppManagers::TearDown();
    }

    // Builds a new model on each call, so setting it twice really replaces one model object with
    // another. The two related shows are added separately because they are not part of the decoded
    // show; they become the two cards of section 5.
    static std::shared_ptr<JEXShowViewModel> standardModel() {
        auto vm = std::make_shared<JEXShowViewModel>(showtest::decodeShow(showtest::standardShowJson()));
        vm->updateMoreLikeThis(showtest::decodeShows({relatedJson(7, "nurses"), relatedJson(8, "vets")}));
        return vm;
    }
    /// Shows the page with the standard model and settles: the focus rests on the first TV button.
    void showStandardPage() {
        harness->setRoot(page);
        page->setViewModel(standardModel());
        harness->settle();
    }
    // Counts since the start of the test, not since the last look, so an event expected once more
    // shows up as a total of 2.
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& p : recorder.posted) n += p.event == event ? 1 : 0;
        return n;
    }
    // Item 0 is enough because a main section holds at most one item, the container or cell for
    // that section. The result is null when there is no cell at that place and also when the cell
    // is of another class, so callers assert it before use.
    template <class Cell>
    std::shared_ptr<Cell> mainCell(int section) const {
        return std::dynamic_pointer_cast<Cell>(page->mainCV()->cellForItem({section, 0}));
    }
    /// The section and item of the focused card, or of the focused main cell's rail.
    std::optional<ui::IndexPath> focusedCard() const {
        // Works in two steps: finds the main cell around the focused item, then the card inside
        // that cell's rail. The result joins the two levels, the section from the main collection
        // and the item from the rail: the second episode card is {2, 1}, although the rail itself
        // knows it as {0, 1}. It is empty when nothing has the focus, or when the focus is outside
        // a rail, as on a summary button.
        auto focused = harness->focusedItem();
        if (!focused) return std::nullopt;
        const auto main = indexPathContaining(*focused, *page->mainCV());
        auto rail =
            main ? std::dynamic_pointer_cast<JEXCollectionRailCell>(page->mainCV()->cellForItem(*main)) : nullptr;
        if (!rail) return std::nullopt;
        const auto item = indexPathContaining(*focused, *rail->collectionView());
        if (!item) return std::nullopt;
        return ui::IndexPath{main->section, item->item};
    }
    /// Half of the first episode watched while a full-screen controller (the player) is in front, then gone; the page
    /// has asked its delegate for the progress (`delegate->callbacks`).
    void watchHalfOfTheFirstEpisodeFullScreen() {
        // Changes the model alone. The cards on screen keep their old progress until the page
        // configures them again, which the tests rely on to tell "before the callback" from "after
        // it".
        page->viewModel()->updateProgressProvider(std::make_shared<const JEXProgressValuesModel>(
            std::map<std::string, ProgressValue>{{"DOC101", {900, false}}}, std::nullopt));
        auto over = ui::make<ui::ViewController>();
        // A full-screen presentation makes the page disappear and appear again, which is what
        // starts the refresh on return.
        over->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        page->present(over, false);
        harness->settle();
        over->dismiss(false);
        harness->settle();
        // The page waits 0.3 seconds after reappearing before it asks its delegate; without this
        // step `callbacks` would still be empty.
        harness->advance(0.3);
    }
    // A container that is not there and a hidden title both give an empty result, so comparing
    // with a text also checks that the panel is visible.
    std::optional<std::string> panelTitle(int section) const {
        auto container = mainCell<JEXShowSeriesContainer>(section);
        if (!container || container->infoView()->titleLabel->isHidden()) return std::nullopt;
        return container->infoView()->titleLabel->text();
    }

    // Optional so that it can be built after the managers are set up and destroyed before they go,
    // rather than with the fixture object.
    std::optional<ui::testing::Harness> harness;
    analytics::testing_support::RecordingEmitter recorder;
    // The page holds its delegate weakly, so this reference is what keeps it alive during a test.
    std::shared_ptr<RecordingShowDelegate> delegate = std::make_shared<RecordingShowDelegate>();
    std::shared_ptr<JEXShowViewController> page;
};

TEST_F(ShowViewControllerTest, SectionsSizesAndWhatTheCellsShow) {
    showStandardPage();
    auto& cv = *page->mainCV();
    ASSERT_EQ(cv.numberOfSections(), 6);
    std::vector<int> items;
    for (int s = 0; s < 6; ++s) items.push_back(cv.numberOfItems(s));
    // The unavailable message, section 1, has no item for a show that can be watched, but its
    // section stays. The numbers used throughout are therefore fixed: 0 summary, 2 episodes, 3
    // extras, 4 the show's extras, 5 more like this.
    EXPECT_EQ(items, (std::vector<int>{1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(page->viewModel()->mainItemSize(0, cv.frame().size.width).height, 736);

    auto summary = mainCell<JEXShowSummaryCell>(0);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->frame().size, (ui::Size{1920, 736}));
    EXPECT_EQ(summary->summaryView()->titleLabel->text(), "Doctors");
    std::vector<std::string> buttons;
    for (const auto& b : summary->summaryView()->tvButtonsStackView->arrangedSubviews()) {
        buttons.push_back(std::dynamic_pointer_cast<JEXCaptionButtonView>(b)->title().value_or(""));
    }
    // "Watch" belongs to a show with nothing watched and "2 Series" counts the two series of the
    // standard show; the same buttons read differently once there is progress or a watchlist
    // entry.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Watch", "2 Series", "Add to Watchlist"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<JEXCaptionButtonView>(harness->focusedItem())) << harness->describe();
    EXPECT_EQ(std::dynamic_pointer_cast<JEXCaptionButtonView>(harness->focusedItem())->title(), "Watch");

    auto episodes = mainCell<JEXShowSeriesContainer>(2);
    ASSERT_TRUE(episodes);
    // The summary's texts and buttons start on the screen where the rails' cards do.
    const auto firstCard = episodes->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(firstCard);
    // Measured in window coordinates, because the card and the summary's views sit in different
    // parents and their own frames cannot be compared.
    const double railStart = firstCard->frameInWindow().minX();
    EXPECT_EQ(summary->summaryView()->titleLabel->frameInWindow().minX(), railStart);
    EXPECT_EQ(summary->summaryView()->tvButtonsStackView->frameInWindow().minX(), railStart);
    EXPECT_EQ(episodes->frame().size.height, 850);
    EXPECT_EQ(episodes->titleLabel()->text(), "Series 1");
    EXPECT_TRUE(episodes->headingLabel()->isHidden());
    EXPECT_EQ(episodes->collectionView()->numberOfItems(0), 2);
    EXPECT_EQ(panelTitle(2), "Episode DOC101") << "the first item until the focus picks one";
    // Sections further down are brought into view before their cells are read, since a cell may
    // not exist while its section is off screen.
    cv.scrollToItem({3, 0}, ui::ScrollPosition::top);
    harness->settle();
    ASSERT_TRUE(mainCell<JEXShowSeriesContainer>(3)) << harness->describe();
    EXPECT_EQ(mainCell<JEXShowSeriesContainer>(3)->titleLabel()->text(), "Extras");
    // Aligning the last section with the bottom edge leaves section 4 partly visible above it, so
    // one scroll serves the checks of both.
    cv.scrollToItem({5, 0}, ui::ScrollPosition::bottom);
    harness->settle();
    // The focus has never been in this rail; its panel is filled from the first item all the same.
    EXPECT_EQ(panelTitle(4), "Episode DOCE1");
    auto more = mainCell<JEXShowMoreLikeThisContainer>(5);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->frame().size.height, 500);
    EXPECT_EQ(more->collectionView()->numberOfItems(0), 2);
    auto card = std::dynamic_pointer_cast<JEXCardCollectionCell>(more->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->frame().size, (ui::Size{375, 340}));
    EXPECT_FALSE(page->heroGradientImageView()->isHidden());
    EXPECT_FALSE(page->spinnerView()->isAnimating());
}

TEST_F(ShowViewControllerTest, OneScreenViewPerAppearanceOnceARealModelIsThere) {
    harness->setRoot(page);
    harness->settle();
    EXPECT_EQ(count("Screen.Viewed"), 0) << "the placeholder emits nothing";
    // The page has already appeared, so it is the arrival of the real model that releases the
    // screen view.
    page->setViewModel(standardModel());
    harness->settle();
    EXPECT_EQ(count("Screen.Viewed"), 1);
    page->setViewModel(standardModel());
    harness->settle();
    EXPECT_EQ(count("Screen.Viewed"), 1) << "another series in the same appearance emits nothing";
    EXPECT_TRUE(delegate->log.empty()) << "the first appearance asks for no refresh";

    // A screen over the page closes: a new screen view at once, the refresh 0.3 seconds later.
    auto over = ui::make<ui::ViewController>();
    over->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    page->present(over, false);
    harness->settle();
    over->dismiss(false);
    harness->settle();
    EXPECT_EQ(count("Screen.Viewed"), 2);
    // 0.2 and then 0.1 seconds add up to the 0.3 second delay: the log must be empty after the
    // first step and hold exactly one request after the second.
    harness->advance(0.2);
    EXPECT_TRUE(delegate->log.empty());
    harness->advance(0.1);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"appeared"});
}

TEST_F(ShowViewControllerTest, FocusScrollsRailContainersToTheTopWithTheShowTitleAsHeading) {
    showStandardPage();
    auto episodes = mainCell<JEXShowSeriesContainer>(2);
    ASSERT_TRUE(episodes);
    harness->press(PT::downArrow);
    ASSERT_EQ(focusedCard(), (ui::IndexPath{2, 0})) << harness->describe();
    // Both values are in the main collection's content coordinates: an offset equal to the
    // container's minY puts its upper edge at the top of the screen.
    EXPECT_EQ(page->mainCV()->contentOffset().y, episodes->frame().minY()) << "the container's top at the top";
    EXPECT_FALSE(episodes->headingLabel()->isHidden());
    EXPECT_EQ(episodes->headingLabel()->text(), "Doctors");
    // With the heading shown the heading stack is 60 high and the spacer below it 40; the end of
    // this test checks the values without a heading, 0 and 24.
    EXPECT_FLOAT_EQ(episodes->containerView()->mainStackViewHeight->constant(), 60);
    EXPECT_FLOAT_EQ(episodes->containerView()->headingTitleSpacerHeight->constant(), 40);

    auto extras = mainCell<JEXShowSeriesContainer>(3);
    ASSERT_TRUE(extras);
    harness->press(PT::downArrow);
    ASSERT_EQ(focusedCard(), (ui::IndexPath{3, 0})) << harness->describe();
    EXPECT_EQ(extras->headingLabel()->text(), "Doctors");
    EXPECT_EQ(page->mainCV()->contentOffset().y, extras->frame().minY());
    EXPECT_FALSE(episodes->headingLabel()->isHidden()) << "a container keeps its heading below the focus";

    harness->press(PT::downArrow);
    ASSERT_EQ(focusedCard(), (ui::IndexPath{4, 0})) << harness->describe();
    auto featureExtras = mainCell<JEXShowSeriesContainer>(4);
    ASSERT_TRUE(featureExtras);
    EXPECT_TRUE(featureExtras->headingLabel()->isHidden()) << "the show's extras get no heading";
    // The show's extras keep no space for a heading either: their spacer is 0, not the 24 of an
    // episodes container whose heading is hidden.
    EXPECT_FLOAT_EQ(featureExtras->containerView()->headingTitleSpacerHeight->constant(), 0);
    EXPECT_EQ(page->mainCV()->contentOffset().y, featureExtras->frame().minY());

    // Three steps up lead from section 4 through 3 and 2 back to the summary's buttons.
    for (int i = 0; i < 3; ++i) harness->press(PT::upArrow);
    ASSERT_TRUE(std::dynamic_pointer_cast<JEXCaptionButtonView>(harness->focusedItem())) << harness->describe();
    // The containers still on screen lose their headings.
    for (const auto& c : {mainCell<JEXShowSeriesContainer>(2)}) {
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->headingLabel()->isHidden());
        EXPECT_FLOAT_EQ(c->containerView()->mainStackViewHeight->constant(), 0);
        EXPECT_FLOAT_EQ(c->containerView()->headingTitleSpacerHeight->constant(), 24);
    }
}

TEST_F(ShowViewControllerTest, ThePanelFollowsTheCardTheFocusRestsOn) {
    showStandardPage();
    harness->press(PT::downArrow);
    // Lets the focus rest on the first card for the full delay, so the wait measured below belongs
    // to the second card alone.
    harness->advance(0.3);
    EXPECT_EQ(panelTitle(2), "Episode DOC101");
    harness->press(PT::rightArrow);
    ASSERT_EQ(focusedCard(), (ui::IndexPath{2, 1}));
    harness->advance(0.2);
    EXPECT_EQ(panelTitle(2), "Episode DOC101") << "not before the focus has rested";
    harness->advance(0.1);
    EXPECT_EQ(panelTitle(2), "Episode DOC102");
}

TEST_F(ShowViewControllerTest, EachPanelDescribesItsOwnRailAfterAReloadOrASeriesSwitch) {
    showStandardPage();
    harness->press(PT::downArrow);
    harness->press(PT::rightArrow);
    // Leaves the panel on the second episode, not the default first one, so that a panel carried
    // over by a reload can be told from one filled anew.
    harness->advance(0.3);
    ASSERT_EQ(panelTitle(2), "Episode DOC102");
    const auto show = showtest::decodeShow(showtest::standardShowJson());
    const auto& seriesList = show.fields().seriesList;
    ASSERT_EQ(seriesList.size(), 2u);

    // A reload may hand each rail another rail's container: each panel still describes its own rail.
    page->viewModel()->updateDisplayedSeries(seriesList[0]);
    page->reloadData();
    harness->settle();
    const auto episodesPanel = panelTitle(2);
    // Both episodes are right here. A container that kept its place may go on showing DOC102,
    // which is still in its rail, while one newly given to the rail starts with its first item,
    // DOC101. A title from another rail would fail.
    EXPECT_TRUE(episodesPanel == "Episode DOC101" || episodesPanel == "Episode DOC102") << episodesPanel.value_or("-");
    EXPECT_EQ(panelTitle(3), "Episode DOCX1");

    // As the coordinator does once the chosen series has loaded.
    page->viewModel()->updateDisplayedSeries(seriesList[1]);
    page->reloadData();
    harness->settle();
    EXPECT_EQ(panelTitle(2), "Episode DOC201") << "the panel describes the new series' first episode";
    auto container = mainCell<JEXShowSeriesContainer>(2);
    ASSERT_TRUE(container);
    // Checks the description as well as the title, so a panel that was filled only in part does
    // not pass. A missing description becomes "?" and fails the comparison.
    EXPECT_EQ(container->infoView()->descriptionLabel->text(),
              page->viewModel()->videoInfo(JEXShowSeriesType::episodes, ui::IndexPath{2, 0}).description.value_or("?"));
}

TEST_F(ShowViewControllerTest, TheTerminalReadsTheRailsBelowTheScreenWhosePicturesWaitForTheirDisplay) {
    showStandardPage();
    // The screen as described without the layout check: the watchlist button's wrapped title is another matter.
    const std::string shown = ui::describe(*harness->window());
    ASSERT_EQ(shown.find("nurses"), std::string::npos) << "More like this lies below the screen:\n" << shown;
    std::string read;
    // Unlike describe() above, this text also covers rails that lie below the screen.
    for (const auto& line : ui::describeForViewer(*harness->window())) read += line.text + "\n";
    for (const char* below : {"DOCX1", "nurses", "vets"}) EXPECT_NE(read.find(below), std::string::npos) << read;
    // Each rail made ahead reads its own panel (its first item), not the episodes' panel again.
    const auto times = [&read](const std::string& words) {
        int n = 0;
        for (auto at = read.find(words); at != std::string::npos; at = read.find(words, at + 1)) ++n;
        return n;
    };
    // Each first item is read twice, on its card and in its rail's panel. If the extras' panel
    // repeated the episodes' item, "About DOC101" would be found three times and "About DOCX1"
    // once.
    EXPECT_EQ(times("About DOC101"), 2) << "its card and the episodes' panel\n" << read;
    for (const char* first : {"About DOCX1", "About DOCE1"}) EXPECT_EQ(times(first), 2) << first << "\n" << read;
    // The rails' words can be read ahead of time, but their pictures must not be fetched until the
    // rails come into view.
    for (const char* unseen : {"DOCX1", "nurses", "vets"}) EXPECT_FALSE(pictureRequested(unseen)) << unseen;
    // Down to the last rail: each rail's pictures load as it comes into view.
    for (int i = 0; i < 6 && !pictureRequested("nurses"); ++i) harness->press(PT::downArrow);
    EXPECT_TRUE(pictureRequested("DOCX1"));
    EXPECT_TRUE(pictureRequested("nurses"));
    EXPECT_TRUE(pictureRequested("vets"));
}

TEST_F(ShowViewControllerTest, MoreLikeThisImpressionOncePerAppearance) {
    showStandardPage();
    // Four steps down from the summary pass through sections 2, 3 and 4 and end in 5.
    for (int i = 0; i < 4; ++i) harness->press(PT::downArrow);
    ASSERT_EQ(focusedCard(), (ui::IndexPath{5, 0})) << harness->describe();
    EXPECT_EQ(count("Collection.View"), 1);
    // Leaves the rail and enters it again within one appearance, which must not count as a second
    // impression.
    harness->press(PT::upArrow);
    harness->press(PT::downArrow);
    EXPECT_EQ(count("Collection.View"), 1);

    auto over = ui::make<ui::ViewController>();
    over->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    page->present(over, false);
    harness->settle();
    over->dismiss(false);
    harness->settle();
    // Moves the focus off the rail first, because the impression is tied to the focus entering it.
    // The loop then goes down until section 5 has the focus, in at most 5 presses, so it does not
    // depend on where the focus stood on return.
    harness->press(PT::upArrow);
    for (int i = 0; i < 5 && focusedCard().value_or(ui::IndexPath{}).section != 5; ++i) harness->press(PT::downArrow);
    ASSERT_EQ(focusedCard().value_or(ui::IndexPath{}).section, 5) << harness->describe();
    EXPECT_EQ(count("Collection.View"), 2) << "reported again after the page reappeared";
}

TEST_F(ShowViewControllerTest, TapsGoToTheDelegate) {
    showStandardPage();
    harness->press(PT::select);
    harness->press(PT::rightArrow);
    harness->press(PT::select);
    harness->press(PT::rightArrow);
    harness->press(PT::select);
    // Down from the third button lands on the second episode card, not the first, which is why the
    // log below names DOC102.
    harness->press(PT::downArrow);
    harness->press(PT::select);
    // From the episodes in section 2, three steps reach section 5 and its first card, nurses.
    for (int i = 0; i < 3; ++i) harness->press(PT::downArrow);
    harness->press(PT::select);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"navigate /video/DOC101", "series selector",
                                                       "watchlist Add to Watchlist (button)", "navigate /video/DOC102",
                                                       "navigate /show/nurses"}))
        << harness->describe();
}

TEST_F(ShowViewControllerTest, ReturningRefreshesTheFocusedRailsVisibleCardsInPlace) {
    showStandardPage();
    harness->press(PT::downArrow);
    auto episodes = mainCell<JEXShowSeriesContainer>(2);
    // Held on to so that the end of the test can compare the very same cell object.
    auto card = std::dynamic_pointer_cast<JEXCardCollectionCell>(episodes->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(card);
    const auto bar = card->card()->progressBar();
    ASSERT_TRUE(bar);
    const auto offset = page->mainCV()->contentOffset();
    // A hidden bar counts as no progress, so the checks do not depend on whether the page hides
    // the bar or sets it to zero.
    const auto watched = [&] { return bar->isHidden() ? 0.0F : bar->progress(); };
    EXPECT_EQ(watched(), 0.0F) << "nothing watched yet";

    watchHalfOfTheFirstEpisodeFullScreen();
    ASSERT_EQ(delegate->callbacks.size(), 1u);
    // The model already holds the 900 seconds at this point; the card must still wait for the
    // delegate's callback.
    EXPECT_EQ(watched(), 0.0F) << "not before the progress has been fetched";
    delegate->callbacks[0]();
    harness->settle();
    // Comparing the pointers shows that the card was configured in place. A reload could have put
    // another cell here and moved the scroll offset or the focus, which the last two checks cover.
    EXPECT_EQ(episodes->collectionView()->cellForItem({0, 0}), card) << "no reload: the same card, refreshed";
    EXPECT_FLOAT_EQ(watched(), 0.5F) << "900 of 1800 seconds watched";
    EXPECT_EQ(page->mainCV()->contentOffset(), offset);
    EXPECT_EQ(focusedCard(), (ui::IndexPath{2, 0}));
}

TEST_F(ShowViewControllerTest, TheSummaryComingBackIntoViewShowsThePagesStateThen) {
    // Down into the episodes, the summary scrolled out of view; meanwhile (the player in front) the episode is
    // watched and the show goes on the watchlist: back up, the summary says so.
    showStandardPage();
    harness->press(PT::downArrow);
    // The second step takes the focus to the extras, far enough for the summary's cell to leave
    // the screen.
    harness->press(PT::downArrow);
    ASSERT_EQ(focusedCard(), (ui::IndexPath{3, 0})) << harness->describe();
    ASSERT_FALSE(mainCell<JEXShowSummaryCell>(0)) << "the summary is out of view";
    // There is no summary cell to refresh at this moment, so the new state can reach the screen
    // only when the cell is made or configured again on the way back.
    page->viewModel()->updateWatchlistStatus(true);
    watchHalfOfTheFirstEpisodeFullScreen();
    for (auto& callback : delegate->callbacks) callback();
    harness->settle();
    // What the terminal reads meanwhile holds no summary made before: none of its old buttons.
    const auto viewerText = [&] {
        std::string text;
        for (const auto& line : ui::describeForViewer(*harness->window())) text += line.text + "\n";
        return text;
    };
    const std::string meanwhile = viewerText();
    // The brackets mark a button in the terminal's text, so the word "Watch" elsewhere on the page
    // does not count.
    EXPECT_EQ(meanwhile.find("[Add to Watchlist]"), std::string::npos) << meanwhile;
    EXPECT_EQ(meanwhile.find("[Watch]"), std::string::npos) << meanwhile;
    for (int i = 0; i < 2; ++i) harness->press(PT::upArrow);
    auto summary = mainCell<JEXShowSummaryCell>(0);
    ASSERT_TRUE(summary) << harness->describe();
    std::vector<std::string> buttons;
    for (const auto& b : summary->summaryView()->tvButtonsStackView->arrangedSubviews())
        buttons.push_back(std::dynamic_pointer_cast<JEXCaptionButtonView>(b)->title().value_or(""));
    // "Resume" comes from the half-watched episode and "Remove from Watchlist" from the updated
    // status; the old titles here would mean that a summary made earlier had been shown again.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Resume", "2 Series", "Remove from Watchlist"}));
}

// The selector is the root here and the page is not shown; the shared delegate receives the choice
// through its second interface.
TEST_F(ShowViewControllerTest, SeriesSelectorFocusFillsThePanelAndChoosingReportsTheLink) {
    auto selector = ui::make<JEXSeriesSelectorViewController>();
    selector->setDelegate(delegate);
    selector->setViewModel(JEXSeriesSelectorViewModel::forShow(*standardModel()));
    harness->setRoot(selector);
    harness->settle();
    auto container = std::dynamic_pointer_cast<JEXShowSeriesContainer>(selector->mainCV()->cellForItem({0, 0}));
    ASSERT_TRUE(container) << harness->describe();
    EXPECT_EQ(container->headingLabel()->text(), "Doctors");
    // The show's name is in the heading, and this container's own title stays hidden, unlike in
    // the episodes rail of the page.
    EXPECT_TRUE(container->titleLabel()->isHidden());
    auto focused = harness->focusedItem();
    ASSERT_TRUE(std::dynamic_pointer_cast<JEXCardCollectionCell>(focused)) << harness->describe();
    EXPECT_EQ(indexPathContaining(*focused, *container->collectionView()), (ui::IndexPath{0, 0}));
    harness->advance(0.3);
    EXPECT_EQ(container->infoView()->titleLabel->text(), "Series 1");
    EXPECT_EQ(container->infoView()->descriptionLabel->text(), "Season 1 of Doctors");

    // Ends on the second card after passing over it once. The wait counts from the last move, so
    // the panel still shows the first series after 0.2 seconds and changes when 0.3 are reached.
    harness->press(PT::rightArrow);
    harness->press(PT::leftArrow);
    harness->press(PT::rightArrow);
    harness->advance(0.2);
    EXPECT_EQ(container->infoView()->titleLabel->text(), "Series 1") << "the focus has not rested yet";
    harness->advance(0.1);
    EXPECT_EQ(container->infoView()->titleLabel->text(), "Series 2");
    harness->press(PT::select);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"series /show/doctors/series/2"});
}

}  // namespace
}  // namespace orvio
