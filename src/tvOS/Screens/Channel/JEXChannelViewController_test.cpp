// A channel page in the UI harness: the hero header whatever kind is asked for, its rails on screen, the screen
// view once per appearance (not again for a user-data refresh), and links and dismissals passed to the delegate.
#include "tvOS/Screens/Channel/JEXChannelViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"
#include "tvOS/Components/Testing/AggregationFocus.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

class RecordingChannelDelegate final : public JEXChannelViewControllerDelegate {
public:
    void didSelectNavigationLink(const JEXLink& link) override { links.push_back(link.path()); }
    void channelVCViewDidAppear() override { ++appearances; }
    void didDismissViewController(ui::ViewController& controller) override { dismissed = &controller; }
    std::vector<std::string> links;
    int appearances = 0;
    ui::ViewController* dismissed = nullptr;
};

class JEXChannelViewControllerTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        vc = ui::make<JEXChannelViewController>();
        vc->emitter = recorder.emitter();
        vc->delegate = delegate;
    }
    void TearDown() override {
        vc.reset();
        WithAppManagers::TearDown();
    }
    /// The page with its rails, and a watchlist rail when one is given (the viewer's data, for an active profile).
    std::shared_ptr<JEXChannelViewModel> loadedModel(std::optional<restkit::MixedCollection> watchlist = std::nullopt) {
        JEXChannelViewModel::Arguments a;
        a.model = testing::decodeFixture<restkit::Category>(
            pageJson("Kids", "/channel/jex3", collectionJson("Featured", "100", {videoJson("HERO1")}),
                     {collectionJson("Cartoons", "301", {videoJson("C1"), videoJson("C2")}),
                      collectionJson("Songs", "302", {videoJson("S1"), videoJson("S2"), videoJson("S3")})},
                     "jex3"));
        a.nowNextUpdater = NowNextUpdater::make();
        a.hasActiveProfile = [active = watchlist.has_value()] { return active; };
        a.watchlist = std::move(watchlist);
        return JEXChannelViewModel::make(std::move(a));
    }
    std::string focusedCardLink() { return testing::focusedCardLink(h().focusedItem(), *vc); }
    int screenViews() const {
        return static_cast<int>(std::count_if(recorder.posted.begin(), recorder.posted.end(),
                                              [](const auto& p) { return p.event == "Screen.Viewed"; }));
    }

    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<RecordingChannelDelegate> delegate = std::make_shared<RecordingChannelDelegate>();
    std::shared_ptr<JEXChannelViewController> vc;
};

TEST_F(JEXChannelViewControllerTest, ThePageShowsItsHeroAndRailsAndReportsOneScreenViewPerAppearance) {
    h().setRoot(vc);
    h().settle();
    EXPECT_EQ(delegate->appearances, 1);
    EXPECT_EQ(screenViews(), 0);
    vc->setChannelViewModel(loadedModel());
    vc->refreshAll();
    h().settle();
    EXPECT_EQ(screenViews(), 1);
    vc->setChannelViewModel(loadedModel());  // a user-data refresh's new model
    vc->refreshKolvoContents();
    h().settle();
    settle();
    EXPECT_EQ(screenViews(), 1);

    const auto screen = h().describe();
    EXPECT_NE(screen.find("JEXFeaturedRailView"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"Cartoons\""), std::string::npos) << screen;

    // The hero header comes back for any kind asked for, hosting the carousel beneath the cells.
    auto header = std::dynamic_pointer_cast<JEXFeatureRailHeaderView>(
        vc->viewForSupplementaryElement(*vc->mainCV(), "footer", {0, 0}));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->featuredRailView(), vc->featuredRailView());
    EXPECT_EQ(header->layer().zPosition(), -1.0);

    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::select);
    ASSERT_EQ(delegate->links.size(), 1u);
    vc->didDismissViewController(*ui::make<ui::ViewController>());
    EXPECT_EQ(delegate->dismissed, vc.get());  // the page itself, not the one it was told about
}

TEST_F(JEXChannelViewControllerTest, AUserDataRefreshThatAddsARailAboveKeepsFocusOnTheSameCard) {
    // The viewer comes back to the page after adding a programme to the watchlist: the refreshed page has a
    // watchlist rail it did not have, above the rail focus is in.
    h().setRoot(vc);
    vc->setChannelViewModel(loadedModel());
    vc->refreshAll();
    h().settle();
    settle();
    for (int i = 0; i < 4 && focusedCardLink().rfind("/video/S", 0) != 0; ++i) h().press(ui::PressType::downArrow);
    h().press(ui::PressType::rightArrow);
    ASSERT_EQ(focusedCardLink(), "/video/S2") << h().describe();

    const auto railsBefore = vc->channelViewModel()->sections().size();
    vc->setChannelViewModel(loadedModel(restkit::MixedCollection("Watchlist", std::nullopt, testing::videoItems(2))));
    ASSERT_EQ(vc->channelViewModel()->sections().size(), railsBefore + 1);
    vc->refreshKolvoContents();
    h().settle();
    settle();
    EXPECT_EQ(focusedCardLink(), "/video/S2") << h().describe();
    const auto frame = h().focusedItem()->frameInWindow();
    EXPECT_GE(frame.minY(), 0);
    EXPECT_LE(frame.maxY(), 1080);
    EXPECT_NE(h().describe().find("\"Songs\""), std::string::npos) << "its rail's title in sight";
}

}  // namespace
}  // namespace orvio
