// The analytics debug screen through the UI harness: added over a host, its layout, its refresh after reports,
// the close button; the top-view lookup; the overlay toggled over views.
#include <gtest/gtest.h>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Debugger/Views/AnalyticsDebugViewController.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/UiTestSupport.h"

namespace analytics {
namespace {

using Tool = AnalyticsLastContextHolder::ReporterTool;

// Every test gets its own recorder and its own debugger in place of the shared ones, and a plain
// controller as the root of the harness, so no record or overlay carries over from one test to the
// next.
class DebugViewsTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        holderScope_.emplace(AnalyticsLastContextHolder::overrideForTest(holder));
        debuggerScope_.emplace(AnalyticsDebugger::overrideForTest(std::make_shared<AnalyticsDebugger>()));
        host = ui::make<ui::ViewController>();
        h().setRoot(host);
        h().settle();
    }
    void TearDown() override {
        // Refreshes still waiting on the main queue run here, while both overrides are in force
        // and the screens' models can still be reached.
        h().settle();
        holder->setEventHistoryModified(nullptr);  // the hook holds the screen's model
        // The overrides end in the reverse order of their making, and before the harness that was
        // set up first.
        debuggerScope_.reset();
        holderScope_.reset();
        UiTest::TearDown();
    }
    // Writes straight to the recorder an event with no parameters, as sent by the Firebase tool;
    // no reporter is needed to set off a refresh.
    void report(std::string event) { holder->setLastReportedValue(Tool::Firebase, {std::move(event), {}}); }

    std::shared_ptr<AnalyticsLastContextHolder> holder = std::make_shared<AnalyticsLastContextHolder>();
    std::shared_ptr<ui::ViewController> host;

private:
    // Optional, so that the overrides can start after the harness is up and end before it is torn
    // down, rather than with the fixture's own lifetime.
    std::optional<core::ScopedOverride<AnalyticsLastContextHolder>> holderScope_;
    std::optional<core::ScopedOverride<AnalyticsDebugger>> debuggerScope_;
};

// The first report comes before the screen exists, so finding it in the text area shows that a new
// screen takes up what was already recorded.
TEST_F(DebugViewsTest, AddedOverTheHostItShowsAndFollowsTheRecord) {
    report("Screen.Viewed");
    auto screen = AnalyticsDebugViewController::add(host, /*showCloseButton=*/true);
    h().settle();
    EXPECT_EQ(screen->parent(), host);
    EXPECT_EQ(host->view()->subviews().back(), screen->view()) << "in front";
    EXPECT_EQ(screen->view()->frame(), host->view()->frame()) << "aligned with the host";
    const auto text = screen->debugStreamTextView();
    EXPECT_EQ(text->text(), holder->lastSentAnalyticsData());
    EXPECT_NE(text->text().find("Screen.Viewed"), std::string::npos);
    EXPECT_EQ(text->accessibilityIdentifier(), "AnalyticsDebugTextView");
    EXPECT_EQ(screen->closeButton()->accessibilityIdentifier(), "AnalyticsDebugCloseButton");
    EXPECT_EQ(screen->closeButton()->title(ui::ControlState::normal), "Close");
    EXPECT_DOUBLE_EQ(screen->view()->alpha(), 0.5);
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

    // Layout: 16 in from the sides and the top; a 44-point button 16 above the bottom, the text 16 above it.
    const ui::Rect root = screen->view()->bounds();
    const ui::Rect area = text->frame();
    const ui::Rect button = screen->closeButton()->frame();
    EXPECT_DOUBLE_EQ(area.origin.x, 16);
    EXPECT_DOUBLE_EQ(area.origin.y, 16);
    // 32 is the 16-point inset taken once on each side.
    EXPECT_DOUBLE_EQ(area.size.width, root.size.width - 32);
    EXPECT_DOUBLE_EQ(button.size.height, 44);
    EXPECT_DOUBLE_EQ(button.origin.y + button.size.height, root.size.height - 16);
    // 76 adds up from the bottom edge: 16 below the button, 44 for the button and 16 between it
    // and the text.
    EXPECT_DOUBLE_EQ(area.origin.y + area.size.height, root.size.height - 76);

    // The text is read once before settling and once after: the report alone must not change the
    // view, and running the main queue must.
    report("Media.Played");
    EXPECT_EQ(text->text().find("Media.Played"), std::string::npos) << "refreshed from the main queue";
    h().settle();
    EXPECT_NE(text->text().find("Media.Played"), std::string::npos);

    int closes = 0;
    // The first tap has no handler and must leave the screen in front, since taking it away is
    // left to whoever added it.
    screen->closeButton()->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(host->view()->subviews().back(), screen->view()) << "no handler: nothing changes";
    screen->setCloseButtonHandler([&] { ++closes; });
    screen->closeButton()->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(closes, 1);
}

TEST_F(DebugViewsTest, WithoutACloseButtonItTakesNoInputAndALayoutOperationPlacesIt) {
    bool placed = false;
    auto screen = AnalyticsDebugViewController::add(host, /*showCloseButton=*/false, [&](ui::View& view) {
        placed = true;
        // A frame unlike the host's, so that a leftover alignment would show in the check below.
        view.setFrame({{100, 100}, {400, 300}});
    });
    h().settle();
    EXPECT_TRUE(placed);
    EXPECT_EQ(screen->view()->frame(), (ui::Rect{{100, 100}, {400, 300}})) << "not aligned with the host";
    EXPECT_TRUE(screen->closeButton()->isHidden());
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    // This comes to 208 points: the hidden button is still part of the layout, so the text does
    // not grow into its place.
    EXPECT_DOUBLE_EQ(screen->debugStreamTextView()->frame().size.height, 300 - 16 - 76) << "the button keeps its room";

    // A second screen takes over the refreshing; the first keeps its last text.
    auto second = AnalyticsDebugViewController::add(host, true);
    h().settle();
    // Read after settling, so that a refresh still queued cannot be mistaken for one caused by the
    // next report.
    const std::string before = screen->debugStreamTextView()->text();
    report("User.LinkedDevice");
    h().settle();
    EXPECT_EQ(screen->debugStreamTextView()->text(), before);
    EXPECT_NE(second->debugStreamTextView()->text().find("User.LinkedDevice"), std::string::npos);
}

// The lookup is followed through two steps: from the navigation controller at the root to its
// visible controller, then to the one presented over that.
TEST_F(DebugViewsTest, TheTopViewFollowsNavigationAndPresentation) {
    auto first = ui::make<ui::ViewController>();
    auto navigation = ui::make<ui::NavigationController>(first);
    h().setRoot(navigation);
    h().settle();
    EXPECT_EQ(appTopView(), first->view());
    auto modal = ui::make<ui::ViewController>();
    first->present(modal, false);
    h().settle();
    EXPECT_EQ(topViewController(), modal);
    EXPECT_EQ(appTopView(), modal->view());
    // A navigation controller with nothing in it has no visible controller to go on to, and the
    // answer is null, not the navigation controller itself.
    EXPECT_EQ(topViewController(ui::make<ui::NavigationController>()), nullptr);
}

TEST_F(DebugViewsTest, TheOverlayTogglesAndKeepsItsFirstText) {
    report("Screen.Viewed");
    auto a = ui::make<ui::View>(ui::Rect{{0, 0}, {600, 400}});
    auto b = ui::make<ui::View>(ui::Rect{{0, 0}, {300, 200}});
    host->view()->addSubview(a);
    host->view()->addSubview(b);

    // Done before the overlay is first asked for: a null view must leave it without a superview.
    showOrHideAnalyticsView(nullptr);
    const auto overlay = analyticsOverlayTextView();
    EXPECT_EQ(overlay->superview(), nullptr);

    showOrHideAnalyticsView(a);
    h().settle();
    EXPECT_EQ(overlay->superview(), a);
    EXPECT_EQ(a->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame().size, (ui::Size{600, 400})) << "fills the view";
    EXPECT_DOUBLE_EQ(overlay->layer().opacity(), 0.5);
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    const std::string first = overlay->text();
    EXPECT_NE(first.find("Screen.Viewed"), std::string::npos);

    // The overlay is on `a`, so a call for `b` only hides it; a second call is needed to show it
    // there.
    showOrHideAnalyticsView(b);
    EXPECT_EQ(overlay->superview(), nullptr) << "shown elsewhere: hidden, not moved";
    // Reported while the overlay is hidden, so a text made anew at the next showing would differ
    // from `first`.
    report("Media.Played");
    showOrHideAnalyticsView(b);
    h().settle();
    EXPECT_EQ(overlay->superview(), b);
    EXPECT_EQ(overlay->text(), first) << "the text of its first showing";
    EXPECT_EQ(overlay->frame().size, (ui::Size{300, 200})) << "fills the second view";
    showOrHideAnalyticsView(b);
    EXPECT_EQ(overlay->superview(), nullptr);
}

}  // namespace
}  // namespace analytics
