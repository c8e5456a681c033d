/*
 * Tests the debug screen's model and the toggled overlay against a private last-context holder.
 * Reports go into that holder, and settle() lets the main queue run the refreshes they caused
 * before the results are checked. The overlay tests use a fake host that remembers the text it was
 * given.
 */
#include "analytics/Debugger/AnalyticsDebugger.h"

#include <gtest/gtest.h>

#include <thread>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Debugger/AnalyticsDebugViewModel.h"
#include "analytics/Debugger/DebugViewIndentifiers.h"
#include "dispatch/Queue.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

using Tool = AnalyticsLastContextHolder::ReporterTool;

// Swaps in a fresh holder for each test, so no report or hook carries over from one to the next.
class DebuggerTest : public ::testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        holderScope_.emplace(AnalyticsLastContextHolder::overrideForTest(holder));
    }
    // The order matters: queued refreshes read the shared holder, so they run while the override
    // is still in place. The hook is then cleared, and only after that does the earlier holder
    // come back.
    void TearDown() override {
        settle();
        holder->setEventHistoryModified(nullptr);  // the hook holds the model
        holderScope_.reset();
        MainLoopTest::TearDown();
    }
    void report(std::string event) { holder->setLastReportedValue(Tool::Tealium, {std::move(event), {}}); }

    std::shared_ptr<AnalyticsLastContextHolder> holder = std::make_shared<AnalyticsLastContextHolder>();

private:
    // Optional because the override starts in SetUp, not at construction, and has to end at a
    // chosen point in TearDown.
    std::optional<core::ScopedOverride<AnalyticsLastContextHolder>> holderScope_;
};

// Reports from a second thread to show that the text callback still arrives on the main one.
TEST_F(DebuggerTest, ScreenModelRefreshesOnTheMainQueueAfterEveryReport) {
    auto model = AnalyticsDebugViewModel::make(false);
    EXPECT_EQ(model->text(), holder->lastSentAnalyticsData());
    EXPECT_EQ(model->text().find("screen_view"), std::string::npos);
    EXPECT_TRUE(model->isCloseButtonHidden());
    EXPECT_FALSE(model->isUserInteractionEnabled());
    EXPECT_EQ(model->viewAlpha(), 0.5);

    std::vector<std::string> shown;
    model->setTextChanged([&](const std::string& text) {
        EXPECT_TRUE(dispatch::isMainThread());
        shown.push_back(text);
    });
    // The join makes sure the report is complete, so an empty list afterwards means the refresh is
    // waiting, not that the report is late.
    std::thread reporterThread([&] { report("screen_view"); });
    reporterThread.join();
    EXPECT_TRUE(shown.empty());  // the hook only queues the refresh
    ASSERT_TRUE(settle());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(model->text().find("screen_view"), std::string::npos);
}

// Each make replaces the holder's single hook, so the first model keeps the text it was built
// with.
TEST_F(DebuggerTest, TheModelMadeLastRefreshes) {
    auto first = AnalyticsDebugViewModel::make(true, 0.8);
    EXPECT_TRUE(first->isUserInteractionEnabled());
    auto second = AnalyticsDebugViewModel::make(true);
    report("after_second");
    ASSERT_TRUE(settle());
    EXPECT_EQ(first->text().find("after_second"), std::string::npos);
    EXPECT_NE(second->text().find("after_second"), std::string::npos);
}

TEST_F(DebuggerTest, CloseRunsTheHandlerWhenSet) {
    auto model = AnalyticsDebugViewModel::make(true);
    model->closeTapped();  // no handler: nothing
    int closed = 0;
    model->setCloseButtonHandler([&] { ++closed; });
    model->closeTapped();
    EXPECT_EQ(closed, 1);
    // 16 below the button, 44 for the button and 16 between it and the text: 76.
    EXPECT_EQ(AnalyticsDebugViewModel::textAreaBottomInset(), 76);
    EXPECT_EQ(toRaw(DebugViewIndentifiers::TextView), "AnalyticsDebugTextView");
    EXPECT_EQ(toRaw(DebugViewIndentifiers::CloseButton), "AnalyticsDebugCloseButton");
    // The lower-case "v" is deliberate: the lookup is case-sensitive and finds nothing.
    EXPECT_EQ(fromRaw<DebugViewIndentifiers>("AnalyticsDebugTextview"), std::nullopt);
}

// Stands in for a real view; an absent text means no overlay is attached.
class FakeView : public AnalyticsDebugOverlayHost {
public:
    void attachOverlay(const std::string& text) override { shownText = text; }
    void detachOverlay() override { shownText.reset(); }
    std::optional<std::string> shownText;
};

// Walks through show on a, hide by way of b, then show and hide on b, with a new report in
// between.
TEST_F(DebuggerTest, OverlayTogglesAndKeepsItsFirstText) {
    AnalyticsDebugger debugger;
    auto a = std::make_shared<FakeView>();
    auto b = std::make_shared<FakeView>();

    // A null view returns before the text is fetched, so "first" can still become the fixed text
    // below.
    debugger.showOrHideAnalyticsView(nullptr);
    EXPECT_EQ(debugger.overlayText(), std::nullopt);

    report("first");
    debugger.showOrHideAnalyticsView(a);
    ASSERT_TRUE(a->shownText.has_value());
    EXPECT_NE(a->shownText->find("first"), std::string::npos);
    EXPECT_EQ(debugger.overlaySuperview(), a);

    debugger.showOrHideAnalyticsView(b);  // shown elsewhere: hides, does not move
    EXPECT_FALSE(a->shownText.has_value());
    EXPECT_FALSE(b->shownText.has_value());
    EXPECT_EQ(debugger.overlaySuperview(), nullptr);

    report("second");
    debugger.showOrHideAnalyticsView(b);
    ASSERT_TRUE(b->shownText.has_value());
    EXPECT_EQ(b->shownText->find("second"), std::string::npos);  // the text of the first showing
    EXPECT_EQ(*b->shownText, *debugger.overlayText());
    debugger.showOrHideAnalyticsView(b);
    EXPECT_FALSE(b->shownText.has_value());
}

}  // namespace
}  // namespace analytics
