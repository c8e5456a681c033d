// The system player view controller driven by remote presses on the virtual clock: navigation, the transport bar,
// the info panel, the menu order and the content proposal protocol.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/Notifications.h"
#include "media/Player.h"
#include "media/PlayerViewController.h"
#include "media/StreamScripts.h"
#include "ui/render/Render.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/UiTestSupport.h"

namespace media {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ui::PressType;

const std::string kVod = "https://cdn.example/vod/A/720.m3u8";
const std::string kLiveStream = "https://cdn.example/live/L/720.m3u8";

std::string secs(Time t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::round(t.seconds() * 1000) / 1000);
    return buffer;
}

/// Records every delegate call as a line; answers proposals and seeks as told.
class RecordingDelegate : public PlayerViewControllerDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<ui::test::Events> log) : log(std::move(log)) {}

    bool shouldPresent(PlayerViewController& c, const ContentProposalPtr& p) override {
        log->push_back("shouldPresent " + p->title() + " at " + secs(c.player()->currentTime()));
        if (install) c.setContentProposalViewController(install);
        return answerPresent;
    }
    void didAccept(PlayerViewController&, const ContentProposalPtr& p) override {
        log->push_back("didAccept " + p->title());
    }
    void didReject(PlayerViewController&, const ContentProposalPtr& p) override {
        log->push_back("didReject " + p->title());
    }
    void didWithdraw(PlayerViewController&, const ContentProposalPtr& p) override {
        log->push_back("didWithdraw " + p->title());
    }
    Time timeToSeekAfterUserNavigated(PlayerViewController& c, Time from, Time to) override {
        log->push_back("timeToSeek " + secs(from) + " " + secs(to));
        if (refuseSeeks) return c.player()->currentTime();
        return answer ? *answer : to;
    }
    void willResumePlaybackAfterUserNavigated(PlayerViewController& c, Time from, Time to) override {
        log->push_back("willResume " + secs(from) + " " + secs(to) + " now " + secs(c.player()->currentTime()));
    }
    void willTransitionToVisibilityOfTransportBar(PlayerViewController&, bool visible) override {
        log->push_back(visible ? "bar shows" : "bar hides");
    }

    std::shared_ptr<ui::test::Events> log;
    std::shared_ptr<ContentProposalViewController> install;
    bool answerPresent = true;
    bool refuseSeeks = false;
    std::optional<Time> answer;
};

/// A proposal screen with one button, logging its appearance; optionally rejecting on menu as app screens do.
class ProposalController : public ContentProposalViewController {
public:
    explicit ProposalController(std::shared_ptr<ui::test::Events> log) : log_(std::move(log)) {}
    std::string typeName() const override { return "UpNext"; }
    ui::Rect preferredPlayerViewFrame() const override { return {{1200, 100}, {640, 360}}; }
    void viewDidLoad() override {
        log_->push_back("proposal didLoad");
        button = ui::make<ui::Button>();
        button->setTitle("Play Next");
        button->setFrame({{200, 700}, {300, 80}});
        view()->addSubview(button);
        button->addAction(ui::ControlEvent::primaryActionTriggered, "accept", [this](ui::Control&) {
            dismissContentProposal(ContentProposalAction::Accept, true, [this] { log_->push_back("completion"); });
        });
    }
    void viewWillAppear(bool) override { log_->push_back("proposal willAppear"); }
    void viewDidAppear(bool) override { log_->push_back("proposal didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back("proposal willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back("proposal didDisappear"); }
    void pressesBegan(const ui::Press& press) override {
        if (rejectsOnMenu && press.type == PressType::menu) {
            dismissContentProposal(ContentProposalAction::Reject, true, {});
            return;
        }
        ContentProposalViewController::pressesBegan(press);
    }

    std::shared_ptr<ui::Button> button;
    bool rejectsOnMenu = false;

private:
    std::shared_ptr<ui::test::Events> log_;
};

/// A custom info tab or overlay with one button, logging its appearance.
class PanelController : public ui::ViewController {
public:
    /// `titledAtLoad`: the title is set when the view loads, not before.
    PanelController(std::string name, std::shared_ptr<ui::test::Events> log, bool titledAtLoad = false)
        : name_(std::move(name)), log_(std::move(log)), titledAtLoad_(titledAtLoad) {
        if (!titledAtLoad_) setTitle(name_);
    }
    std::string typeName() const override { return "Panel"; }
    void viewDidLoad() override {
        if (titledAtLoad_) setTitle(name_);
        log_->push_back(name_ + " didLoad");
        button = ui::make<ui::Button>();
        button->setTitle(name_ + " button");
        button->setFrame({{0, 100}, {300, 80}});
        view()->addSubview(button);
    }
    void viewWillAppear(bool) override { log_->push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + " didDisappear"); }

    std::shared_ptr<ui::Button> button;

private:
    std::string name_;
    std::shared_ptr<ui::test::Events> log_;
    bool titledAtLoad_;
};

class PlayerViewControllerTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scripts_->set(kVod, StreamScript::onDemand(60));
        scripts_->set(kLiveStream, StreamScript::live(120));
        delegate = std::make_shared<RecordingDelegate>(log);
        pvc = ui::make<PlayerViewController>();
        pvc->setDelegate(delegate);
    }

    /// Plays `source` in the controller, the window's root; the item is ready and the log empty.
    void start(const std::string& source, bool play = true) {
        item = PlayerItem::make(*foundation::URL::parse(source));
        player = QueuePlayer::make({item});
        pvc->setPlayer(player);
        h().setRoot(pvc);
        h().settle();
        ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
        if (play) player->play();
        log->clear();
    }
    void seekTo(double seconds) {
        player->seek(Time::seconds(seconds));
        h().settle();
        log->clear();
    }
    ui::test::Events take() { return std::exchange(*log, {}); }
    std::string focusedType() {
        auto f = h().focusedItem();
        return f ? f->typeName() : "none";
    }
    /// The focused item as the words name it: `MenuItem "Off"`.
    std::string focusedName() {
        auto f = h().focusedItem();
        const auto* button = dynamic_cast<const ui::Button*>(f.get());
        return button ? f->typeName() + " \"" + button->currentTitle().value_or("") + "\"" : focusedType();
    }
    int backgroundRequests() const { return ui::Application::shared().backgroundRequests(); }

    ScopedStreamScripts scripts_;
    std::shared_ptr<ui::test::Events> log = std::make_shared<ui::test::Events>();
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<PlayerViewController> pvc;
    PlayerItemPtr item;
    QueuePlayerPtr player;
};

/// Every view under `root` whose type is `type`, in drawing order.
std::vector<std::shared_ptr<ui::View>> viewsOfType(const ui::View& root, const std::string& type) {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const auto& sub : root.subviews()) {
        if (sub->typeName() == type) out.push_back(sub);
        auto deeper = viewsOfType(*sub, type);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

/// The labels under `root` showing text now, by their text.
std::map<std::string, std::shared_ptr<ui::Label>> shownLabels(const ui::View& root) {
    std::map<std::string, std::shared_ptr<ui::Label>> out;
    for (const auto& view : viewsOfType(root, "Label")) {
        auto label = std::static_pointer_cast<ui::Label>(view);
        if (!label->isHidden() && label->text()) out[*label->text()] = label;
    }
    return out;
}

// MARK: - Navigation

TEST_F(PlayerViewControllerTest, SkipsStayWithinTheSeekableRange) {
    struct Case {
        std::string source;
        double at;  // seconds into the item (live: behind the edge when negative)
        PressType press;
        std::vector<std::string> calls;
        double after;
    };
    const std::vector<Case> cases = {
        {kVod, 30, PressType::rightArrow, {"timeToSeek 30 40", "willResume 30 40 now 40"}, 40},
        {kVod, 30, PressType::leftArrow, {"timeToSeek 30 20", "willResume 30 20 now 20"}, 20},
        {kVod, 4, PressType::leftArrow, {"timeToSeek 4 0", "willResume 4 0 now 0"}, 0},
        {kVod, 55, PressType::rightArrow, {"timeToSeek 55 60", "willResume 55 60 now 60"}, 60},
        {kVod, 0, PressType::leftArrow, {}, 0},  // at the start already: nothing to ask
        // Live, window [0, 120] with the playhead at the edge.
        {kLiveStream, 120, PressType::rightArrow, {}, 120},
        {kLiveStream, 115, PressType::rightArrow, {"timeToSeek 115 120", "willResume 115 120 now 120"}, 120},
        {kLiveStream, 120, PressType::leftArrow, {"timeToSeek 120 110", "willResume 120 110 now 110"}, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " at " + std::to_string(c.at) + " " + ui::toString(c.press));
        start(c.source, false);
        seekTo(c.at);
        h().press(c.press);
        EXPECT_EQ(take(), c.calls);
        EXPECT_DOUBLE_EQ(player->currentTime().seconds(), c.after);
        pvc = ui::make<PlayerViewController>();
        pvc->setDelegate(delegate);
    }
}

TEST_F(PlayerViewControllerTest, TheDelegateAnswersTheTimeSoughtOrRefuses) {
    start(kVod, false);
    seekTo(30);
    delegate->answer = Time::seconds(33);
    h().press(PressType::rightArrow);
    EXPECT_THAT(take(), ElementsAre("timeToSeek 30 40", "willResume 30 33 now 33"));

    delegate->refuseSeeks = true;  // answering the current time refuses: no seek, no resume
    h().press(PressType::leftArrow);
    EXPECT_THAT(take(), ElementsAre("timeToSeek 33 23"));
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 33);

    // The scrub seam runs the same flow.
    delegate->refuseSeeks = false;
    delegate->answer.reset();
    EXPECT_TRUE(pvc->simulateUserSeek(Time::seconds(33), Time::seconds(50)));
    EXPECT_THAT(take(), ElementsAre("timeToSeek 33 50", "willResume 33 50 now 50"));
}

TEST_F(PlayerViewControllerTest, WithoutADelegateTheSkipTargetIsSought) {
    pvc->setDelegate({});
    start(kVod, false);
    seekTo(30);
    h().press(PressType::rightArrow);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 40);
}

TEST_F(PlayerViewControllerTest, LinearPlaybackOrNoControlsLeaveArrowsAlone) {
    start(kVod, false);
    seekTo(30);
    pvc->setRequiresLinearPlayback(true);
    h().press(PressType::rightArrow);
    EXPECT_FALSE(pvc->simulateUserSeek(Time::seconds(30), Time::seconds(50)));
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 30);

    pvc->setRequiresLinearPlayback(false);
    pvc->setShowsPlaybackControls(false);
    h().settle();
    const int before = backgroundRequests();
    for (auto press : {PressType::rightArrow, PressType::select, PressType::downArrow, PressType::playPause})
        h().press(press);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_FALSE(pvc->isTransportBarVisible());
    EXPECT_FALSE(pvc->isInfoPanelOpen());
    EXPECT_EQ(player->rate(), 0.0F);
    h().press(PressType::menu);  // through to the end of the chain
    EXPECT_EQ(backgroundRequests(), before + 1);
}

TEST_F(PlayerViewControllerTest, PlayPauseTogglesTheRate) {
    start(kVod, false);
    std::vector<float> rates;
    auto sub = player->observeRate([&](const float& r) { rates.push_back(r); }, false);
    h().press(PressType::playPause);
    h().advance(3);
    h().press(PressType::playPause);
    h().press(PressType::playPause);
    EXPECT_THAT(rates, ElementsAre(1.0F, 0.0F, 1.0F));
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 3);
}

// MARK: - Transport bar

TEST_F(PlayerViewControllerTest, SelectShowsTheBarWhichHidesFiveSecondsAfterTheLastPress) {
    start(kVod);
    EXPECT_THAT(h().describe(), Not(HasSubstr("TransportBar")));
    h().press(PressType::select);
    EXPECT_THAT(take(), ElementsAre("bar shows"));
    EXPECT_TRUE(pvc->isTransportBarVisible());
    EXPECT_THAT(h().describe(), HasSubstr("TransportBar \"0:00 / 1:00\""));
    h().advance(4);
    h().press(PressType::select);  // a press restarts the time-out
    h().advance(4.9);
    EXPECT_TRUE(pvc->isTransportBarVisible());
    EXPECT_THAT(h().describe(), HasSubstr("TransportBar \"0:08 / 1:00\""));
    h().advance(0.1);
    EXPECT_FALSE(pvc->isTransportBarVisible());
    EXPECT_THAT(take(), ElementsAre("bar hides"));

    pvc->remoteTouched();  // a touch on the remote shows it too
    h().press(PressType::menu);
    EXPECT_THAT(take(), ElementsAre("bar shows", "bar hides"));
    h().press(PressType::playPause);
    h().press(PressType::select);
    EXPECT_THAT(h().describe(), HasSubstr("TransportBar \"0:09 / 1:00\" [paused]"));
}

TEST_F(PlayerViewControllerTest, PlayPauseShowsTheBarAndTheViewerReadsTheState) {
    start(kVod);
    auto statusOf = [&] {
        for (const auto& line : ui::describeForViewer(*h().window()))
            if (!line.status.empty()) return line.status;
        return std::string("(none)");
    };
    h().advance(12);
    EXPECT_EQ(statusOf(), "Playing 0:12 / 1:00");
    h().press(PressType::playPause);
    EXPECT_THAT(take(), ElementsAre("bar shows"));
    EXPECT_TRUE(pvc->isTransportBarVisible());
    EXPECT_THAT(h().describe(), HasSubstr("TransportBar \"0:12 / 1:00\" [paused]"));
    EXPECT_EQ(statusOf(), "Paused 0:12 / 1:00");
    h().advance(5);
    EXPECT_FALSE(pvc->isTransportBarVisible()) << "it hides as after select";
    h().press(PressType::playPause);
    EXPECT_TRUE(pvc->isTransportBarVisible());
    EXPECT_EQ(statusOf(), "Playing 0:12 / 1:00");

    // Played to its end, the player holds no item: nothing is paused, and there is no time to show.
    h().advance(60);
    EXPECT_EQ(statusOf(), "Stopped");
}

TEST_F(PlayerViewControllerTest, TheShownBarNamesTheItemPlayingNow) {
    start(kVod);
    item->setExternalMetadata({MetadataItem::text(MetadataIdentifier::Title, "Episode 1")});
    h().press(PressType::select);
    EXPECT_THAT(h().describe(), HasSubstr("Label \"Episode 1\""));

    // The next item plays while the bar is up, its title given a moment later (as a player screen does).
    auto next = PlayerItem::make(*foundation::URL::parse(kVod));
    player->insert(next, item);
    player->advanceToNextItem();
    h().settle();
    ASSERT_TRUE(pvc->isTransportBarVisible());
    EXPECT_THAT(h().describe(), Not(HasSubstr("Episode 1")));
    next->setExternalMetadata({MetadataItem::text(MetadataIdentifier::Title, "Episode 2")});
    EXPECT_THAT(h().describe(), HasSubstr("Label \"Episode 2\""));
}

TEST_F(PlayerViewControllerTest, TheShownBarDrawsTheTitleTheTimesAndAScrubberThatFollowPlayback) {
    struct Case {
        std::string source;
        double seek;     // before select shows the bar
        double advance;  // with the bar showing
        std::string elapsed;
        std::optional<std::string> remaining;
        double played;  // of the track
    };
    const Case cases[] = {
        {kVod, 12, 3, "0:15", "-0:45", 0.25},
        {kVod, 0, 0, "0:00", "-1:00", 0},
        {kVod, 57, 2.5, "0:59", "-0:01", 59.5 / 60},
        {kLiveStream, 120, 2, "LIVE", std::nullopt, 1},
        {kLiveStream, 60, 0, "-1:00", std::nullopt, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " at " + std::to_string(c.seek) + " + " + std::to_string(c.advance));
        start(c.source);
        item->setExternalMetadata({MetadataItem::text(MetadataIdentifier::Title, "Harbour Lights")});
        seekTo(c.seek);
        h().press(PressType::select);
        h().advance(c.advance);
        const auto bars = viewsOfType(*pvc->view(), "TransportBar");
        ASSERT_EQ(bars.size(), 1u);
        const ui::View& bar = *bars.front();
        auto labels = shownLabels(bar);
        ASSERT_TRUE(labels.count("Harbour Lights"));
        EXPECT_EQ(labels["Harbour Lights"]->font().pointSize(), 38) << "the title at television size";
        ASSERT_TRUE(labels.count(c.elapsed)) << ::testing::PrintToString(h().describe());
        EXPECT_EQ(labels[c.elapsed]->font().pointSize(), 29);
        const ui::Rect track = bar.bounds();
        EXPECT_NEAR(labels[c.elapsed]->frame().minX(), track.minX(), 1) << "the elapsed time under the track's start";
        if (c.remaining) {
            ASSERT_TRUE(labels.count(*c.remaining));
            EXPECT_EQ(labels[*c.remaining]->textAlignment(), ui::TextAlignment::right);
            EXPECT_NEAR(labels[*c.remaining]->frame().maxX(), track.maxX(), 1) << "the remaining under its end";
        }
        const auto own = std::count_if(labels.begin(), labels.end(),
                                       [&](const auto& entry) { return entry.second->superviewRaw() == &bar; });
        EXPECT_EQ(own, c.remaining ? 3 : 2) << "the title and the times, nothing else";
        // The scrubber: a track across the bar, the played part from its start, the playhead at the played end.
        std::vector<ui::Rect> white, faint;
        for (const auto& sub : bar.subviews()) {
            const auto colour = sub->backgroundColor();
            if (!colour || sub->isHidden()) continue;
            (colour->alpha() == 1 ? white : faint).push_back(sub->frame());
        }
        ASSERT_EQ(faint.size(), 1u) << "the track";
        EXPECT_EQ(faint.front().width(), bar.bounds().width());
        ASSERT_EQ(white.size(), 2u) << "the played part and the playhead";
        const ui::Rect played = white[0].height() < white[1].height() ? white[0] : white[1];
        const ui::Rect playhead = white[0].height() < white[1].height() ? white[1] : white[0];
        EXPECT_NEAR(played.width(), c.played * track.width(), 1);
        EXPECT_NEAR(playhead.midX(),
                    std::clamp(played.maxX(), playhead.width() / 2, track.width() - playhead.width() / 2), 0.5);
        EXPECT_GT(playhead.height(), played.height()) << "the playhead stands out of the track";
        pvc = ui::make<PlayerViewController>();
        pvc->setDelegate(delegate);
    }
}

TEST_F(PlayerViewControllerTest, WhileTheBarShowsTheSubtitleStandsAboveItAndTheVideoDrawsNoPositionUnderIt) {
    start(kVod);
    seekTo(2);
    const auto subtitles = viewsOfType(*pvc->view(), "Subtitle");
    ASSERT_EQ(subtitles.size(), 1u);
    ASSERT_FALSE(subtitles.front()->subviews().empty());
    const auto band = subtitles.front()->subviews().front();
    // The stand-in video's own progress line lies here, in the video below its name; the bar draws nothing there.
    const auto videoTrack = [&] {
        const ui::Bitmap picture = ui::renderWindow(*h().window());
        return int{picture.pixel(1500, 895)[0]};
    };
    const double hiddenBandBottom = band->frameInWindow().maxY();
    const auto lineAlone = videoTrack();

    h().press(PressType::select);
    const auto bars = viewsOfType(*pvc->view(), "TransportBar");
    ASSERT_EQ(bars.size(), 1u);
    ASSERT_TRUE(pvc->isTransportBarVisible());
    EXPECT_LE(band->frameInWindow().maxY(), bars.front()->frameInWindow().minY() - 16) << "above the bar, not on it";
    EXPECT_LT(videoTrack(), lineAlone) << "the video's own position line gives way to the bar's times and scrubber";

    h().advance(PlayerViewController::kTransportBarTimeout + 1);
    ASSERT_FALSE(pvc->isTransportBarVisible());
    EXPECT_EQ(band->frameInWindow().maxY(), hiddenBandBottom) << "back down once the bar hides";
    EXPECT_EQ(videoTrack(), lineAlone);
}

// MARK: - Info panel

TEST_F(PlayerViewControllerTest, DownOpensTheCustomInfoTabsFromVersion15) {
    ui::testing::ScopedSystemVersion version("15.0");
    auto upNext = ui::make<PanelController>("Up Next", log);
    auto episodes = ui::make<PanelController>("Episodes", log);
    pvc->setCustomInfoViewControllers({upNext, episodes});
    start(kVod);
    EXPECT_FALSE(upNext->isViewLoaded());
    h().pressBegan(PressType::downArrow);
    h().pressEnded(PressType::downArrow);
    EXPECT_THAT(take(), ElementsAre("Up Next didLoad", "Up Next willAppear"));
    h().settle();
    EXPECT_THAT(take(), ElementsAre("Up Next didAppear"));
    EXPECT_EQ(h().focusedItem(), upNext->button);
    EXPECT_EQ(pvc->openInfoTab(), 0u);
    const std::string screen = h().describe();
    EXPECT_THAT(screen, HasSubstr("InfoTab \"Up Next\" [selected]"));
    EXPECT_THAT(screen, HasSubstr("InfoTab \"Episodes\""));
    EXPECT_THAT(screen, HasSubstr("* Button \"Up Next button\""));
    EXPECT_FALSE(episodes->isViewLoaded());

    // Up reaches the tabs; moving onto the next tab shows it.
    h().press(PressType::upArrow);
    h().press(PressType::rightArrow);
    EXPECT_EQ(pvc->openInfoTab(), 1u);
    EXPECT_THAT(take(), ElementsAre("Up Next willDisappear", "Episodes didLoad", "Episodes willAppear",
                                    "Up Next didDisappear", "Episodes didAppear"));
    // Up at the top closes the panel; focus returns to the video.
    h().press(PressType::upArrow);
    EXPECT_FALSE(pvc->isInfoPanelOpen());
    EXPECT_THAT(take(), ElementsAre("Episodes willDisappear", "Episodes didDisappear"));
    EXPECT_EQ(focusedType(), "VideoSurface");

    EXPECT_TRUE(pvc->openInfoTab(1));
    EXPECT_EQ(h().focusedItem(), episodes->button);
    EXPECT_FALSE(pvc->openInfoTab(2));
}

/// An info tab whose content is a row of three cards ("<name> 1" to "<name> 3"), 400 points apart.
class CardRowController : public ui::ViewController {
public:
    explicit CardRowController(std::string name) { setTitle(std::move(name)); }
    void viewDidLoad() override {
        for (int i = 0; i < 3; ++i) {
            auto card = ui::make<ui::Button>();
            card->setTitle(title().value_or("") + " " + std::to_string(i + 1));
            card->setFrame({{400.0 * i, 100}, {300, 80}});
            view()->addSubview(card);
            cards.push_back(card);
        }
    }
    std::vector<std::shared_ptr<ui::Button>> cards;
};

TEST_F(PlayerViewControllerTest, LeftAndRightStayOnTheRowOfTabsAndDownEntersTheContent) {
    // The second tab sits over the row's second card, so the cards lie below and to the right of the row's end.
    ui::testing::ScopedSystemVersion version("15.0");
    auto upNext = ui::make<CardRowController>("Up Next");
    auto episodes = ui::make<CardRowController>("Episodes");
    pvc->setCustomInfoViewControllers({upNext, episodes});
    start(kVod);
    const auto tab = [&](const std::string& title) {
        std::shared_ptr<ui::View> found;
        std::function<void(const ui::View&)> walk = [&](const ui::View& v) {
            for (const auto& child : v.subviews()) {
                auto button = std::dynamic_pointer_cast<ui::Button>(child);
                if (button && button->typeName() == "InfoTab" && button->title(ui::ControlState::normal) == title)
                    found = child;
                walk(*child);
            }
        };
        walk(*pvc->view());
        return found;
    };
    const auto focused = [&] {
        auto button = std::dynamic_pointer_cast<ui::Button>(h().focusedItem());
        return button ? button->typeName() + " " + button->title(ui::ControlState::normal).value_or("") : focusedType();
    };
    struct Case {
        const char* from;
        PressType press;
        std::string focused;
        std::size_t shown;  // the custom tab showing afterwards
    };
    const std::vector<Case> cases{
        {"Up Next", PressType::rightArrow, "InfoTab Episodes", 1},
        {"Episodes", PressType::leftArrow, "InfoTab Up Next", 0},
        {"Episodes", PressType::rightArrow, "InfoTab Episodes", 1},  // the row's end: not the card beyond it
        {"Up Next", PressType::leftArrow, "InfoTab Up Next", 0},
        {"Episodes", PressType::downArrow, "Button Episodes 1", 1},
        {"Up Next", PressType::downArrow, "Button Up Next 1", 0},
    };
    h().press(PressType::downArrow);
    ASSERT_TRUE(pvc->isInfoPanelOpen());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " +
                     (c.press == PressType::rightArrow  ? "right"
                      : c.press == PressType::leftArrow ? "left"
                                                        : "down"));
        ASSERT_TRUE(h().focus(tab(c.from)));
        h().settle();
        h().press(c.press);
        h().settle();
        EXPECT_EQ(focused(), c.focused);
        EXPECT_EQ(pvc->openInfoTab(), c.shown);
        EXPECT_TRUE(pvc->isInfoPanelOpen());
    }
}

TEST_F(PlayerViewControllerTest, ATabIsNamedByItsControllersTitleSetWhenItsViewLoads) {
    ui::testing::ScopedSystemVersion version("15.0");
    auto episodes = ui::make<PanelController>("Episodes In This Playlist", log, /*titledAtLoad=*/true);
    pvc->setCustomInfoViewControllers({episodes});
    start(kVod);
    EXPECT_FALSE(episodes->title());
    h().press(PressType::downArrow);
    EXPECT_THAT(h().describe(), HasSubstr("InfoTab \"Episodes In This Playlist\" [selected]"));
}

TEST_F(PlayerViewControllerTest, ATabsPillHoldsItsWholeTitleFocusedOrSelected) {
    ui::testing::ScopedSystemVersion version("15.0");
    const std::vector<std::string> titles{"Up Next", "Episodes In This Playlist", "Extras"};
    std::vector<std::shared_ptr<ui::ViewController>> panels;
    for (const auto& title : titles) panels.push_back(ui::make<PanelController>(title, log));
    pvc->setCustomInfoViewControllers(panels);
    start(kVod);
    h().press(PressType::downArrow);
    ASSERT_TRUE(pvc->isInfoPanelOpen());
    const auto tabs = viewsOfType(*pvc->view(), "InfoTab");
    ASSERT_EQ(tabs.size(), titles.size());

    // The row: each tab after the one before it, none over its neighbour.
    for (std::size_t i = 1; i < tabs.size(); ++i)
        EXPECT_GE(tabs[i]->frameInWindow().minX(), tabs[i - 1]->frameInWindow().maxX() + 10) << titles[i];

    const auto brightness = [](const ui::Bitmap& picture, double x, double y) {
        const std::uint8_t* p = picture.pixel(static_cast<int>(x), static_cast<int>(y));
        return std::min({p[0], p[1], p[2]});
    };
    struct Case {
        std::size_t tab;
        bool focused;  // else selected, the focus below it in its content
    };
    for (const Case c : {Case{0, true}, Case{0, false}, Case{1, true}, Case{1, false}, Case{2, true}}) {
        const auto& tab = static_cast<const ui::Button&>(*tabs[c.tab]);
        SCOPED_TRACE(titles[c.tab] + (c.focused ? ", focused" : ", selected"));
        if (h().focusedItem() != tabs[c.tab]) ASSERT_TRUE(h().focus(tabs[c.tab])) << focusedName();
        h().settle();
        if (!c.focused) h().press(PressType::downArrow);
        ASSERT_EQ(pvc->openInfoTab(), c.tab);
        ASSERT_EQ(h().focusedItem() == tabs[c.tab], c.focused);
        ASSERT_TRUE(tab.isSelected());

        // The whole title inside the tab, with room either side of it.
        const ui::Rect pill = tab.frameInWindow();
        const ui::Rect text = tab.titleLabel()->frameInWindow();
        EXPECT_GT(text.width(), 0);
        EXPECT_GE(text.minX(), pill.minX() + 20);
        EXPECT_LE(text.maxX(), pill.maxX() - 20);
        // Drawn so: just beyond either end of the title, above its letters, the pill (white when focused, lighter
        // than the panel beside the tab when selected).
        const ui::Bitmap picture = ui::renderWindow(*h().window());
        const double y = pill.minY() + 8;
        const int panel = brightness(picture, pill.maxX() + 6, y);
        for (const double x : {text.minX() - 4, text.maxX() + 4}) {
            const int at = brightness(picture, x, y);
            if (c.focused)
                EXPECT_GE(at, 245) << "x " << x;
            else
                EXPECT_GE(at, panel + 20) << "x " << x;
        }
        if (!c.focused) h().press(PressType::upArrow);  // from the content back to the row
    }
}

TEST_F(PlayerViewControllerTest, BeforeVersion15DownOpensTheCustomOverlay) {
    ui::testing::ScopedSystemVersion version("14.3");
    auto overlay = ui::make<PanelController>("Now Next", log);
    pvc->setCustomOverlayViewController(overlay);
    pvc->setCustomInfoViewControllers({ui::make<PanelController>("Ignored", log)});
    start(kVod);
    EXPECT_FALSE(pvc->openInfoTab(0));
    h().press(PressType::downArrow);
    EXPECT_TRUE(pvc->isCustomOverlayShown());
    EXPECT_THAT(take(), ElementsAre("Now Next didLoad", "Now Next willAppear", "Now Next didAppear"));
    EXPECT_EQ(h().focusedItem(), overlay->button);
    EXPECT_THAT(h().describe(), Not(HasSubstr("InfoTab")));
    h().press(PressType::menu);
    EXPECT_FALSE(pvc->isCustomOverlayShown());
    EXPECT_THAT(take(), ElementsAre("Now Next willDisappear", "Now Next didDisappear"));
}

TEST_F(PlayerViewControllerTest, TheSystemInfoTabShowsTheTitleAndTheInfoViewActions) {
    ui::testing::ScopedSystemVersion version("15.0");
    start(kVod);
    item->setExternalMetadata({MetadataItem::text(MetadataIdentifier::Title, "Harbour Lights"),
                               MetadataItem::text(MetadataIdentifier::Description, "A storm comes in.")});
    std::vector<std::string> ran;
    pvc->setInfoViewActions(
        {ui::Action::make("Watch Live", ui::Image::withSize({32, 32}).withName("live/32"),
                          [&](ui::Action& a) { ran.push_back(a.title()); }),
         ui::Action::make("Watch From Start", ui::Image::withSize({32, 32}).withName("play_from_beginning/32"),
                          [&](ui::Action& a) { ran.push_back(a.title()); })});
    h().press(PressType::downArrow);
    EXPECT_EQ(pvc->openInfoTab(), std::nullopt);  // the system tab
    const std::string screen = h().describe();
    EXPECT_THAT(screen, HasSubstr("InfoTab \"Info\" [selected]"));
    EXPECT_THAT(screen, HasSubstr("Label \"Harbour Lights\""));
    EXPECT_THAT(screen, HasSubstr("* InfoAction \"Watch Live\" image=live/32"));
    // At television sizes, inset from the panel's edges.
    const auto panels = viewsOfType(*pvc->view(), "InfoPanel");
    ASSERT_EQ(panels.size(), 1u);
    const ui::Rect panel = panels.front()->frameInWindow();
    auto labels = shownLabels(*panels.front());
    ASSERT_TRUE(labels.count("Harbour Lights") && labels.count("A storm comes in."));
    EXPECT_EQ(labels["Harbour Lights"]->font().pointSize(), 38);
    EXPECT_EQ(labels["A storm comes in."]->font().pointSize(), 29);
    for (const auto& view : viewsOfType(*panels.front(), "InfoTab")) {
        EXPECT_GE(view->frameInWindow().minX(), panel.minX() + 40) << "the tabs are inset";
        EXPECT_GE(view->frameInWindow().minY(), panel.minY() + 30);
    }
    for (const auto& [text, label] : labels) {
        const ui::Rect at = label->frameInWindow();
        EXPECT_GE(at.minX(), panel.minX() + 40) << text;
        EXPECT_LE(at.maxX(), panel.maxX() - 40) << text;
    }
    // Each action's button holds its icon and title, so that its focused platter lies under the whole of them.
    for (const auto& view : viewsOfType(*panels.front(), "InfoAction")) {
        const auto& button = static_cast<const ui::Button&>(*view);
        const ui::Rect bounds = button.bounds();
        for (const ui::View* part : {static_cast<const ui::View*>(button.titleLabel().get()),
                                     static_cast<const ui::View*>(button.imageView().get())}) {
            EXPECT_GE(part->frame().minX(), bounds.minX()) << *button.currentTitle();
            EXPECT_LE(part->frame().maxX(), bounds.maxX()) << *button.currentTitle();
        }
    }
    h().press(PressType::rightArrow);
    h().press(PressType::select);
    EXPECT_THAT(ran, ElementsAre("Watch From Start"));
    EXPECT_FALSE(pvc->isInfoPanelOpen());  // choosing an action closes the panel
    EXPECT_TRUE(pvc->performInfoViewAction(0));
    EXPECT_FALSE(pvc->performInfoViewAction(2));
    EXPECT_THAT(ran, ElementsAre("Watch From Start", "Watch Live"));
}

TEST_F(PlayerViewControllerTest, NoInfoPanelWithoutAnythingToShowOrWithoutInfoViews) {
    ui::testing::ScopedSystemVersion version("15.0");
    start(kVod);
    const int before = backgroundRequests();
    h().press(PressType::downArrow);
    EXPECT_FALSE(pvc->isInfoPanelOpen());
    pvc->setCustomInfoViewControllers({ui::make<PanelController>("Up Next", log)});
    pvc->setPlaybackControlsIncludeInfoViews(false);
    h().press(PressType::downArrow);
    EXPECT_FALSE(pvc->isInfoPanelOpen());
    EXPECT_EQ(backgroundRequests(), before);
}

// MARK: - Transport bar menus

TEST_F(PlayerViewControllerTest, TransportMenusAreChosenWithTheRemote) {
    std::vector<std::string> ran;
    auto handler = [&](ui::Action& a) { ran.push_back(a.title()); };
    auto watchLive = ui::Action::make("Watch Live", std::nullopt, handler);
    auto fromStart = ui::Action::make("Watch From Start", std::nullopt, handler);
    auto inner =
        ui::Menu::make("Live Stream", std::nullopt, std::nullopt,
                       ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection, {watchLive, fromStart});
    auto outer = ui::Menu::make("Live Stream", ui::Image::withSize({38, 38}).withName("play_from_beginning/32"),
                                std::nullopt, 0, {inner});
    pvc->setTransportBarCustomMenuItems({outer});
    start(kLiveStream);

    h().press(PressType::select);
    h().press(PressType::upArrow);
    EXPECT_THAT(h().describe(), HasSubstr("* MenuButton \"Live Stream\" image=play_from_beginning/32"));
    h().press(PressType::select);
    EXPECT_EQ(pvc->openTransportMenu(), "Live Stream");
    std::string screen = h().describe();
    EXPECT_THAT(screen, HasSubstr("  MenuView\n      Label \"Live Stream\"\n      * MenuItem \"Watch Live\"\n"
                                  "      MenuItem \"Watch From Start\"\n"));
    h().press(PressType::downArrow);
    h().press(PressType::select);
    EXPECT_THAT(ran, ElementsAre("Watch From Start"));
    EXPECT_EQ(pvc->openTransportMenu(), std::nullopt);
    EXPECT_EQ(focusedType(), "MenuButton");
    EXPECT_EQ(fromStart->state(), ui::MenuElementState::on);

    // The seam chooses by path; the single-selection menu keeps one action on.
    EXPECT_TRUE(pvc->performMenuAction({"Live Stream", "Watch Live"}));
    EXPECT_FALSE(pvc->performMenuAction({"Live Stream", "Rewind"}));
    EXPECT_THAT(ran, ElementsAre("Watch From Start", "Watch Live"));
    EXPECT_EQ(watchLive->state(), ui::MenuElementState::on);
    EXPECT_EQ(fromStart->state(), ui::MenuElementState::off);

    // Menu closes an open menu before the bar hides; down from the bar returns to the video.
    h().press(PressType::select);
    ASSERT_TRUE(pvc->openTransportMenu());
    h().press(PressType::menu);
    EXPECT_FALSE(pvc->openTransportMenu());
    EXPECT_TRUE(pvc->isTransportBarVisible());
    h().press(PressType::downArrow);
    EXPECT_EQ(focusedType(), "VideoSurface");
    // When the bar hides under a focused menu button, focus goes back to the video.
    h().press(PressType::upArrow);
    EXPECT_EQ(focusedType(), "MenuButton");
    h().advance(PlayerViewController::kTransportBarTimeout);
    EXPECT_FALSE(pvc->isTransportBarVisible());
    EXPECT_EQ(focusedType(), "VideoSurface");
}

TEST_F(PlayerViewControllerTest, TheBarsMenuButtonsKeepItsMarginsSpaceTheirIconFromTheirTitleAndEndAlike) {
    const auto icon = ui::Image::withSize({38, 38});
    const struct {
        const char* name;
        ui::Menu::Children items;
        double sideRoom;  // between each button's ends and its title and icon
    } cases[] = {
        {"a live stream's menu, wider than the common width",
         {ui::Menu::make("Live Stream", icon, std::nullopt, 0, {ui::Action::make("Watch Live")})},
         30},
        {"a short title beside it",
         {ui::Action::make("Restart"),
          ui::Menu::make("Live Stream", icon, std::nullopt, 0, {ui::Action::make("Watch Live")})},
         30},
        {"an episode's short menus, no icon",
         {ui::Menu::make("Subtitles", std::nullopt, std::nullopt, 0, {ui::Action::make("Off")}),
          ui::Menu::make("Audio", std::nullopt, std::nullopt, 0, {ui::Action::make("English")})},
         30},
    };
    // How far the last menu's title stands from the bar's right edge: the same whatever the title's length.
    std::optional<double> lastTitleInset;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pvc = ui::make<PlayerViewController>();
        pvc->setDelegate(delegate);
        pvc->setTransportBarCustomMenuItems(c.items);
        start(kLiveStream);
        h().press(PressType::select);
        const auto bars = viewsOfType(*pvc->view(), "TransportBar");
        ASSERT_EQ(bars.size(), 1u);
        const ui::Rect bar = bars.front()->frameInWindow();
        const ui::Rect window = pvc->view()->bounds();
        ASSERT_EQ(window.maxX() - bar.maxX(), bar.minX() - window.minX()) << "the bar's margins are even";
        const auto buttons = viewsOfType(*bars.front(), "MenuButton");
        ASSERT_EQ(buttons.size(), c.items.size());
        double right = bar.minX();
        for (const auto& view : buttons) {
            const auto& button = static_cast<const ui::Button&>(*view);
            const ui::Rect frame = button.frameInWindow();
            EXPECT_GE(frame.minX(), right) << button.currentTitle().value_or("");
            right = frame.maxX();
            const ui::Rect title = button.titleLabel()->frameInWindow();
            ui::Rect content = title;
            if (button.currentImage()) {
                const ui::Rect image = button.imageView()->frameInWindow();
                EXPECT_GE(title.minX() - image.maxX(), 8) << "a gap between the icon and the title";
                content = {{image.minX(), std::min(image.minY(), title.minY())},
                           {title.maxX() - image.minX(), std::max(image.height(), title.height())}};
            }
            // The platter reaches as far either side of the title and icon, the room the bar keeps for it.
            EXPECT_DOUBLE_EQ(content.minX() - frame.minX(), c.sideRoom) << button.currentTitle().value_or("");
            EXPECT_DOUBLE_EQ(frame.maxX() - content.maxX(), c.sideRoom) << button.currentTitle().value_or("");
        }
        EXPECT_EQ(right, bar.maxX()) << "the last button ends at the bar's right margin";
        const double inset =
            bar.maxX() - static_cast<const ui::Button&>(*buttons.back()).titleLabel()->frameInWindow().maxX();
        if (!lastTitleInset) lastTitleInset = inset;
        EXPECT_EQ(inset, *lastTitleInset) << "the last title ends as far from the bar's edge as the first case's";
    }
}

// MARK: - The system's Subtitles and Audio menus

hls::Rendition groupRendition(std::string type, std::string name, bool isDefault = false) {
    hls::Rendition r;
    r.type = std::move(type);
    r.groupId = "g";
    r.name = std::move(name);
    r.language = "en";
    r.isDefault = isDefault;
    return r;
}

/// The system menus as the viewer reads them: "Audio: English | English (described) [selected]".
std::vector<std::string> systemMenus(const PlayerViewController& pvc) {
    std::vector<std::string> out;
    for (const auto& element : pvc.transportBarSystemMenuItems()) {
        std::string line = element->title() + ":";
        auto menu = std::dynamic_pointer_cast<ui::Menu>(element);
        for (std::size_t i = 0; menu && i < menu->children().size(); ++i) {
            auto action = std::dynamic_pointer_cast<ui::Action>(menu->children()[i]);
            line += (i == 0 ? " " : " | ") + menu->children()[i]->title();
            if (action && action->state() == ui::MenuElementState::on) line += " [selected]";
        }
        out.push_back(std::move(line));
    }
    return out;
}

TEST_F(PlayerViewControllerTest, TheBarOffersSubtitlesAndAudioMenusForTheItemsGroups) {
    pvc->setTransportBarCustomMenuItems({ui::Action::make("Restart")});
    start(kVod);  // no groups
    h().press(PressType::select);
    struct Case {
        std::string name;
        std::vector<hls::Rendition> renditions;
        std::vector<std::string> menus;
    };
    const std::vector<Case> cases = {
        {"no groups", {}, {}},
        {"audible with one option", {groupRendition("AUDIO", "English")}, {}},
        {"audible with two",
         {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)", true)},
         {"Audio: English | English (described) [selected]"}},
        {"legible with two",
         {groupRendition("SUBTITLES", "English"), groupRendition("CLOSED-CAPTIONS", "English CC")},
         {"Subtitles: Off [selected] | English | English CC"}},
        {"both, a subtitle on by default",
         {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "Français"),
          groupRendition("SUBTITLES", "English", true)},
         {"Subtitles: Off | English [selected]", "Audio: English [selected] | Français"}},
        {"audible with two again, after both",
         {groupRendition("AUDIO", "A"), groupRendition("AUDIO", "B")},
         {"Audio: A [selected] | B"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each case is a new current item: its menus replace the last item's once it has loaded.
        const std::string url = "https://cdn.example/vod/M" + std::to_string(i) + "/720.m3u8";
        auto script = StreamScript::onDemand(60);
        script.renditions = cases[i].renditions;
        scripts_->set(url, script);
        auto next = PlayerItem::make(*foundation::URL::parse(url));
        player->replaceCurrentItem(next);
        EXPECT_THAT(systemMenus(*pvc), IsEmpty());  // not loaded yet: no groups known
        h().settle();
        ASSERT_EQ(next->status(), PlayerItemStatus::ReadyToPlay);
        EXPECT_EQ(systemMenus(*pvc), cases[i].menus);
        // The bar shows them as buttons after the custom items.
        std::string buttons;
        std::istringstream screen(h().describe());
        for (std::string line; std::getline(screen, line);)
            if (auto at = line.find("MenuButton"); at != std::string::npos) buttons += line.substr(at) + "\n";
        std::string expected = "MenuButton \"Restart\"\n";
        for (const auto& menu : cases[i].menus) expected += "MenuButton \"" + menu.substr(0, menu.find(':')) + "\"\n";
        EXPECT_EQ(buttons, expected);
    }
}

TEST_F(PlayerViewControllerTest, PickingASubtitleOrSoundtrackSelectsItOnTheItem) {
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)"),
                         groupRendition("SUBTITLES", "English"), groupRendition("SUBTITLES", "Deutsch")};
    scripts_->set(kVod, script);
    pvc->setTransportBarCustomMenuItems(
        {ui::Menu::make("Episodes", std::nullopt, std::nullopt, 0, {ui::Action::make("Episode 2")})});
    start(kVod);
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    auto audible = item->asset()->mediaSelectionGroup(kMediaCharacteristicAudible);
    ASSERT_TRUE(legible && audible);
    int posts = 0;
    auto observer = foundation::NotificationCenter::defaultCenter()->addObserver(
        std::string(kPlayerItemMediaSelectionDidChangeNotification), item.get(), std::nullopt,
        [&](const foundation::Notification&) { ++posts; });
    const auto selected = [&](const MediaSelectionGroupPtr& group) {
        auto option = item->currentMediaSelection().selectedOption(group);
        return option ? option->displayName() : std::string("none");
    };

    // With the keys: up to the bar's buttons, right to "Audio", select opens it, down and select pick.
    h().press(PressType::select);
    h().press(PressType::upArrow);
    h().press(PressType::rightArrow);
    h().press(PressType::rightArrow);
    EXPECT_THAT(h().describe(), HasSubstr("* MenuButton \"Audio\""));
    h().press(PressType::select);
    EXPECT_EQ(pvc->openTransportMenu(), "Audio");
    EXPECT_THAT(h().describe(), HasSubstr("  MenuView\n      * MenuItem \"English\" [selected]\n"
                                          "      MenuItem \"English (described)\"\n"));
    h().press(PressType::downArrow);
    h().press(PressType::select);
    EXPECT_EQ(selected(audible), "English (described)");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(pvc->openTransportMenu(), std::nullopt);  // the menu closes, focus back on its button
    EXPECT_THAT(h().describe(), HasSubstr("* MenuButton \"Audio\""));
    EXPECT_THAT(systemMenus(*pvc), ElementsAre("Subtitles: Off [selected] | English | Deutsch",
                                               "Audio: English | English (described) [selected]"));

    // By path; picking what is selected already changes nothing.
    EXPECT_TRUE(pvc->performMenuAction({"Subtitles", "Deutsch"}));
    EXPECT_EQ(selected(legible), "Deutsch");
    EXPECT_EQ(posts, 2);
    EXPECT_TRUE(pvc->performMenuAction({"Subtitles", "Deutsch"}));
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(pvc->performMenuAction({"Subtitles", "Klingon"}));
    EXPECT_EQ(systemMenus(*pvc)[0], "Subtitles: Off | English | Deutsch [selected]");
    EXPECT_TRUE(pvc->performMenuAction({"Subtitles", "Off"}));
    EXPECT_EQ(selected(legible), "none");
    EXPECT_EQ(posts, 3);

    // A selection made elsewhere (the app re-applying a stored setting) shows in the menus too.
    item->select(legible->options()[0], legible);
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(systemMenus(*pvc)[0], "Subtitles: Off | English [selected] | Deutsch");
    h().press(PressType::leftArrow);
    h().press(PressType::select);
    EXPECT_EQ(pvc->openTransportMenu(), "Subtitles");
    EXPECT_THAT(h().describe(), HasSubstr("MenuItem \"English\" [selected]\n"));

    // A new current item without groups: its system menus go, an open one closes, focus stays in the bar.
    auto next = PlayerItem::make(*foundation::URL::parse("https://cdn.example/vod/B/720.m3u8"));
    scripts_->set("https://cdn.example/vod/B/720.m3u8", StreamScript::onDemand(60));
    player->replaceCurrentItem(next);
    h().settle();
    EXPECT_THAT(systemMenus(*pvc), IsEmpty());
    EXPECT_EQ(pvc->openTransportMenu(), std::nullopt);
    EXPECT_FALSE(pvc->performMenuAction({"Audio", "English"}));
    EXPECT_EQ(focusedType(), "MenuButton");
    EXPECT_EQ(posts, 4);
}

// MARK: - How the bar's menus draw their focus

/// The share of `area`'s pixels (window points, the picture at the window's size) that are white, and how many are
/// dark (a title or icon drawn dark on a light platter).
struct AreaInk {
    double whiteShare = 0;
    int dark = 0;
};
AreaInk inkIn(const ui::Bitmap& picture, const ui::Rect& area) {
    AreaInk ink;
    int all = 0;
    const int x0 = std::max(0, static_cast<int>(area.minX())), y0 = std::max(0, static_cast<int>(area.minY()));
    const int x1 = std::min(picture.width, static_cast<int>(area.maxX()));
    const int y1 = std::min(picture.height, static_cast<int>(area.maxY()));
    int white = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const std::uint8_t* p = picture.pixel(x, y);
            const int least = std::min({p[0], p[1], p[2]}), most = std::max({p[0], p[1], p[2]});
            if (least >= 245) ++white;
            if (most <= 80) ++ink.dark;
        }
    ink.whiteShare = all > 0 ? static_cast<double>(white) / all : 0;
    return ink;
}

/// An icon as the app hands the bar one: white pixels of automatic rendering.
ui::Image whiteIcon() {
    return ui::Image::fromBitmap(ui::Bitmap{38, 38, std::vector<std::uint8_t>(38 * 38 * 4, 255)});
}

TEST_F(PlayerViewControllerTest, TheFocusedMenuOfTheBarStandsOnALightPlatterWithItsTitleAndIconDark) {
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)"),
                         groupRendition("SUBTITLES", "English")};
    scripts_->set(kVod, script);
    pvc->setTransportBarCustomMenuItems(
        {ui::Menu::make("Live Stream", whiteIcon(), std::nullopt, 0, {ui::Action::make("Watch Live")})});
    start(kVod);
    h().press(PressType::playPause);  // paused, the bar up, the focus on the video
    const auto buttons = viewsOfType(*pvc->view(), "MenuButton");
    ASSERT_EQ(buttons.size(), 3u);
    const auto& icon = static_cast<const ui::Button&>(*buttons[0]).imageView();

    struct Case {
        const char* name;
        std::vector<PressType> presses;
        std::optional<std::size_t> focused;  // the menu button with the focus
    };
    const Case cases[] = {
        {"the video", {}, std::nullopt},
        {"Live Stream", {PressType::upArrow}, 0},
        {"Subtitles", {PressType::rightArrow}, 1},
        {"Audio", {PressType::rightArrow}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto press : c.presses) h().press(press);
        ASSERT_TRUE(pvc->isTransportBarVisible());
        ASSERT_EQ(focusedType(), c.focused ? "MenuButton" : "VideoSurface");
        const ui::Bitmap picture = ui::renderWindow(*h().window());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& button = static_cast<const ui::Button&>(*buttons[i]);
            const AreaInk ink = inkIn(picture, button.frameInWindow());
            if (c.focused == i) {
                EXPECT_GT(ink.whiteShare, 0.6) << i << ": the focused menu lies on a light platter";
                EXPECT_GT(inkIn(picture, button.titleLabel()->frameInWindow()).dark, 100) << i << ": its title dark";
            } else {
                EXPECT_LT(ink.whiteShare, 0.15) << i << ": an unfocused menu shows its title alone";
            }
        }
        const ui::Rect iconFrame = icon->frameInWindow();
        const std::uint8_t* middle =
            picture.pixel(static_cast<int>(iconFrame.midX()), static_cast<int>(iconFrame.midY()));
        if (c.focused == 0u)
            EXPECT_LE(middle[0], 80) << "the icon turns dark on the platter";
        else
            EXPECT_GE(middle[0], 245) << "the icon in its own white";
    }
}

/// An icon as the app hands a menu entry one: its artwork to be drawn in the colour it is shown in.
ui::Image templateIcon() {
    return whiteIcon().withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
}

TEST_F(PlayerViewControllerTest, AnOpenMenuIsAPanelOverItsButtonWithItsFocusedEntryMarked) {
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)"),
                         groupRendition("SUBTITLES", "English")};
    scripts_->set(kVod, script);
    auto inner = ui::Menu::make(
        "Live Stream", std::nullopt, std::nullopt, ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection,
        {ui::Action::make("Watch Live", templateIcon()), ui::Action::make("Watch From Start", whiteIcon())});
    pvc->setTransportBarCustomMenuItems({ui::Menu::make("Live Stream", whiteIcon(), std::nullopt, 0, {inner})});
    start(kVod);
    h().press(PressType::playPause);
    h().press(PressType::upArrow);
    const ui::Bitmap closed = ui::renderWindow(*h().window());
    const ui::Rect bar = viewsOfType(*pvc->view(), "TransportBar").front()->frameInWindow();
    const auto buttons = viewsOfType(*pvc->view(), "MenuButton");
    ASSERT_EQ(buttons.size(), 3u);
    const auto& liveButton = static_cast<const ui::Button&>(*buttons[0]);
    const double barIconGap =
        liveButton.titleLabel()->frameInWindow().minX() - liveButton.imageView()->frameInWindow().maxX();

    struct Case {
        const char* name;
        std::vector<PressType> presses;  // from the bar's first button, its menu closed
        std::string menu;
        std::size_t button;  // the open menu's
        std::size_t focusedRow;
    };
    const Case cases[] = {
        {"Live Stream, on its first entry", {PressType::select}, "Live Stream", 0, 0},
        {"Live Stream, down to its second", {PressType::select, PressType::downArrow}, "Live Stream", 0, 1},
        {"Subtitles, on its first entry", {PressType::rightArrow, PressType::select}, "Subtitles", 1, 0},
        {"Audio, on its first entry", {PressType::rightArrow, PressType::rightArrow, PressType::select}, "Audio", 2, 0},
        {"Audio, down to its second",
         {PressType::rightArrow, PressType::rightArrow, PressType::select, PressType::downArrow},
         "Audio",
         2,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto press : c.presses) h().press(press);
        ASSERT_EQ(pvc->openTransportMenu(), c.menu);
        const auto menus = viewsOfType(*pvc->view(), "MenuView");
        ASSERT_EQ(menus.size(), 1u);
        const auto rows = std::static_pointer_cast<ui::MenuView>(menus.front())->rows();
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(h().focusedItem(), rows[c.focusedRow]);
        const ui::Bitmap picture = ui::renderWindow(*h().window());

        // The panel: round the rows, over what lay there, above the bar and inside its right margin.
        const ui::Rect list = menus.front()->frameInWindow();
        const double pad = 10;  // inside the panel, beside and above and below the rows
        const ui::Point ring[] = {{list.minX() - pad, list.midY()},
                                  {list.maxX() + pad, list.midY()},
                                  {list.midX(), list.minY() - pad},
                                  {list.midX(), list.maxY() + pad}};
        for (const auto& p : ring) {
            const int was = closed.pixel(static_cast<int>(p.x), static_cast<int>(p.y))[0];
            const int now = picture.pixel(static_cast<int>(p.x), static_cast<int>(p.y))[0];
            EXPECT_GT(std::abs(now - was), 30) << "the panel at " << p.x << "," << p.y << ": " << was << " -> " << now;
        }
        // Clear of the bar below it and of the bar's right margin beside it.
        const ui::Point clear[] = {{list.midX(), bar.minY() - 4}, {bar.maxX() + 4, list.midY()}};
        for (const auto& p : clear) {
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            EXPECT_EQ(picture.pixel(x, y)[0], closed.pixel(x, y)[0]) << "nothing drawn at " << x << "," << y;
        }
        // Over its own button: the panel ends where the button ends, to a fraction of a pixel (its last column drawn
        // whole, then how much of the next one it covers), at the rows' height, beside them.
        const ui::Rect own = buttons[c.button]->frameInWindow();
        const int y = static_cast<int>(list.midY());
        const auto cover = [&](int x) { return std::abs(picture.pixel(x, y)[0] - closed.pixel(x, y)[0]); };
        const int whole = cover(static_cast<int>(list.maxX()) + 5);
        ASSERT_GT(whole, 30) << "the panel beside the rows";
        int last = static_cast<int>(list.maxX()) + 5;
        while (last + 1 < picture.width && cover(last + 1) >= whole - 2) ++last;
        const double panelEnd = last + 1 + static_cast<double>(cover(last + 1)) / whole;
        EXPECT_NEAR(panelEnd, own.maxX(), 0.05) << "the panel ends where its button ends";
        // The open menu's button keeps its focused look, the others show their titles alone.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& button = static_cast<const ui::Button&>(*buttons[i]);
            const AreaInk ink = inkIn(picture, button.frameInWindow());
            if (i == c.button) {
                EXPECT_GT(ink.whiteShare, 0.6) << i << ": the open menu's button stays on its light platter";
                EXPECT_GT(inkIn(picture, button.titleLabel()->frameInWindow()).dark, 100) << i << ": its title dark";
            } else {
                EXPECT_LT(ink.whiteShare, 0.15) << i << ": another button shows its title alone";
            }
        }

        // The focused entry on a light platter with its title dark; the other one not. An entry's icon stands as
        // far from its title as the bar's, in the title's colour: white, or dark on the platter.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const AreaInk ink = inkIn(picture, rows[i]->frameInWindow());
            if (i == c.focusedRow) {
                EXPECT_GT(ink.whiteShare, 0.6) << i << ": the focused entry is marked";
                EXPECT_GT(inkIn(picture, rows[i]->titleLabel()->frameInWindow()).dark, 100) << i << ": its title dark";
            } else {
                EXPECT_LT(ink.whiteShare, 0.15) << i << ": the other entry is not";
            }
            if (!rows[i]->currentImage()) continue;
            const ui::Rect icon = rows[i]->imageView()->frameInWindow();
            EXPECT_GE(rows[i]->titleLabel()->frameInWindow().minX() - icon.maxX(), barIconGap) << i;
            const std::uint8_t* middle = picture.pixel(static_cast<int>(icon.midX()), static_cast<int>(icon.midY()));
            if (i == c.focusedRow)
                EXPECT_LE(std::max({middle[0], middle[1], middle[2]}), 80) << i << ": the icon dark on the platter";
            else
                EXPECT_GE(std::min({middle[0], middle[1], middle[2]}), 245) << i << ": the icon white as its title";
        }
        h().press(PressType::menu);  // closes the menu, the focus back on its button
        ASSERT_FALSE(pvc->openTransportMenu());
        ASSERT_EQ(h().focusedItem(), buttons[c.button]);
        for (std::size_t i = 0; i < c.button; ++i) h().press(PressType::leftArrow);
        ASSERT_EQ(h().focusedItem(), buttons.front());
        const ui::Bitmap after = ui::renderWindow(*h().window());
        for (std::size_t i = 1; i < buttons.size(); ++i)
            EXPECT_LT(inkIn(after, buttons[i]->frameInWindow()).whiteShare, 0.15) << i << ": closed, on no platter";
    }
}

/// How many pixels of `area` are light (a white mark on the panel) and how many dark (a dark one on the platter).
struct MarkInk {
    int light = 0;
    int dark = 0;
};
MarkInk markIn(const ui::Bitmap& picture, const ui::Rect& area) {
    MarkInk ink;
    for (int y = std::max(0, static_cast<int>(area.minY()));
         y < std::min(picture.height, static_cast<int>(area.maxY())); ++y)
        for (int x = std::max(0, static_cast<int>(area.minX()));
             x < std::min(picture.width, static_cast<int>(area.maxX())); ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            if (std::min({p[0], p[1], p[2]}) >= 200) ++ink.light;
            if (std::max({p[0], p[1], p[2]}) <= 80) ++ink.dark;
        }
    return ink;
}

TEST_F(PlayerViewControllerTest, TheSubtitlesAndAudioMenusMarkTheEntryInUseWithACheckMark) {
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)", true),
                         groupRendition("SUBTITLES", "English")};
    scripts_->set(kVod, script);
    // The live stream's menu is single-selection too, but its actions set no state.
    auto inner = ui::Menu::make("Live Stream", std::nullopt, std::nullopt,
                                ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection,
                                {ui::Action::make("Watch Live"), ui::Action::make("Watch From Start")});
    pvc->setTransportBarCustomMenuItems({ui::Menu::make("Live Stream", std::nullopt, std::nullopt, 0, {inner})});
    start(kVod);
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    item->select(legible->options()[0], legible);  // captions on, as the app turns them on
    ASSERT_THAT(systemMenus(*pvc),
                ElementsAre("Subtitles: Off | English [selected]", "Audio: English | English (described) [selected]"));
    h().press(PressType::playPause);
    h().press(PressType::upArrow);

    struct Case {
        const char* name;
        std::vector<PressType> presses;  // from the bar's first button, its menu closed
        std::size_t button;
        std::size_t focusedRow;
        std::vector<bool> marked;  // by row
    };
    const Case cases[] = {
        {"Live Stream: nothing in use", {PressType::select}, 0, 0, {false, false}},
        // A menu opens on the entry in use, its mark on the focused platter; up leaves it marked off the platter.
        {"Subtitles: opened on English, in use", {PressType::rightArrow, PressType::select}, 1, 1, {false, true}},
        {"Subtitles: up onto Off", {PressType::rightArrow, PressType::select, PressType::upArrow}, 1, 0, {false, true}},
        {"Audio: opened on the described soundtrack, in use",
         {PressType::rightArrow, PressType::rightArrow, PressType::select},
         2,
         1,
         {false, true}},
        {"Audio: up onto English",
         {PressType::rightArrow, PressType::rightArrow, PressType::select, PressType::upArrow},
         2,
         0,
         {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto press : c.presses) h().press(press);
        const auto menus = viewsOfType(*pvc->view(), "MenuView");
        ASSERT_EQ(menus.size(), 1u);
        const auto rows = std::static_pointer_cast<ui::MenuView>(menus.front())->rows();
        ASSERT_EQ(rows.size(), c.marked.size());
        ASSERT_EQ(h().focusedItem(), rows[c.focusedRow]);
        const ui::Bitmap picture = ui::renderWindow(*h().window());
        std::string words;  // the rows as the terminal reads them
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Before the title, inside the row: the mark, white on the panel, dark on the focused entry's platter.
            const ui::Rect row = rows[i]->frameInWindow();
            const ui::Rect title = rows[i]->titleLabel()->frameInWindow();
            const MarkInk ink = markIn(
                picture, {{row.minX() + 16, row.minY() + 8}, {title.minX() - row.minX() - 18, row.height() - 16}});
            const int mark = i == c.focusedRow ? ink.dark : ink.light;
            if (c.marked[i])
                EXPECT_GT(mark, 40) << i << ": a check mark beside its title";
            else
                EXPECT_EQ(mark, 0) << i << ": nothing beside its title";
            words += "MenuItem \"" + rows[i]->currentTitle().value_or("") + "\"" + (c.marked[i] ? " [selected]" : "");
            words += "\n";
        }
        std::string screen = h().describe();
        screen.erase(std::remove(screen.begin(), screen.end(), '*'), screen.end());
        std::string shown;
        std::istringstream lines(screen);
        for (std::string line; std::getline(lines, line);)
            if (auto at = line.find("MenuItem"); at != std::string::npos) shown += line.substr(at) + "\n";
        EXPECT_EQ(shown, words) << "the words say which entry is in use";
        h().press(PressType::menu);
        for (std::size_t i = 0; i < c.button; ++i) h().press(PressType::leftArrow);
        ASSERT_EQ(h().focusedItem(), viewsOfType(*pvc->view(), "MenuButton").front());
    }
}

// MARK: - The focus in an open menu

/// The live player's menu as the app builds it: the actions the programme offers now, in an inline menu.
ui::Menu::Children liveStreamMenu(const std::vector<std::string>& actions) {
    ui::Menu::Children children;
    for (const auto& title : actions) children.push_back(ui::Action::make(title));
    auto inner = ui::Menu::make("Live Stream", std::nullopt, std::nullopt,
                                ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection, children);
    return {ui::Menu::make("Live Stream", whiteIcon(), std::nullopt, 0, {inner})};
}

TEST_F(PlayerViewControllerTest, WhileAMenuIsOpenTheArrowsKeepTheFocusAmongItsEntries) {
    struct Player {
        const char* name;
        std::string source;
        std::vector<hls::Rendition> renditions;
        ui::Menu::Children custom;
        std::vector<std::pair<std::string, std::size_t>> menus;  // each menu's title and its number of entries
    };
    const std::vector<Player> players = {
        {"an episode: its Subtitles (three entries) and Audio (two)",
         kVod,
         {groupRendition("SUBTITLES", "English"), groupRendition("SUBTITLES", "Deutsch"),
          groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)")},
         {},
         {{"Subtitles", 3}, {"Audio", 2}}},
        {"a live channel behind its live edge",
         kLiveStream,
         {},
         liveStreamMenu({"Watch Live", "Watch From Start"}),
         {{"Live Stream", 2}}},
        {"a live channel at its live edge",
         kLiveStream,
         {},
         liveStreamMenu({"Watch From Start"}),
         {{"Live Stream", 1}}},
    };
    for (const auto& p : players) {
        SCOPED_TRACE(p.name);
        auto script = p.source == kVod ? StreamScript::onDemand(60) : StreamScript::live(120);
        script.renditions = p.renditions;
        scripts_->set(p.source, script);
        pvc = ui::make<PlayerViewController>();
        pvc->setDelegate(delegate);
        pvc->setTransportBarCustomMenuItems(p.custom);
        start(p.source, false);
        h().press(PressType::select);
        const auto buttons = viewsOfType(*pvc->view(), "MenuButton");
        ASSERT_EQ(buttons.size(), p.menus.size());
        for (std::size_t b = 0; b < p.menus.size(); ++b) {
            const auto& [title, entries] = p.menus[b];
            // Each direction from the first entry, a middle one and the last: up and down move one entry while one
            // lies that way, and the focus stays where it is past either end and on either side.
            std::vector<std::size_t> starts{0};
            if (entries > 2) starts.push_back(entries / 2);
            if (entries > 1) starts.push_back(entries - 1);
            for (const std::size_t from : starts) {
                const struct {
                    PressType press;
                    const char* name;
                    std::size_t to;
                } moves[] = {
                    {PressType::upArrow, "up", from > 0 ? from - 1 : from},
                    {PressType::downArrow, "down", from + 1 < entries ? from + 1 : from},
                    {PressType::leftArrow, "left", from},
                    {PressType::rightArrow, "right", from},
                };
                for (const auto& move : moves) {
                    SCOPED_TRACE(title + ", entry " + std::to_string(from) + ", " + move.name);
                    ASSERT_TRUE(h().focus(buttons[b]));
                    h().press(PressType::select);
                    ASSERT_EQ(pvc->openTransportMenu(), title);
                    const auto menus = viewsOfType(*pvc->view(), "MenuView");
                    ASSERT_EQ(menus.size(), 1u);
                    const auto rows = std::static_pointer_cast<ui::MenuView>(menus.front())->rows();
                    ASSERT_EQ(rows.size(), entries);
                    for (std::size_t i = 0; i < from; ++i) h().press(PressType::downArrow);
                    ASSERT_EQ(h().focusedItem(), rows[from]);

                    h().press(move.press);
                    EXPECT_EQ(pvc->openTransportMenu(), title) << "the menu stays open";
                    const std::string entry = "MenuItem \"" + rows[move.to]->currentTitle().value_or("") + "\"";
                    EXPECT_EQ(focusedName(), entry);
                    EXPECT_THAT(h().describe(), HasSubstr("* " + entry)) << "the words say where the focus is";

                    // Back closes the menu and gives the focus to its button.
                    h().press(PressType::menu);
                    EXPECT_EQ(pvc->openTransportMenu(), std::nullopt);
                    EXPECT_TRUE(pvc->isTransportBarVisible());
                    EXPECT_EQ(focusedName(), "MenuButton \"" + title + "\"");
                }
            }
            // A pick closes it and gives the focus to its button too.
            ASSERT_TRUE(h().focus(buttons[b]));
            h().press(PressType::select);
            h().press(PressType::downArrow);
            h().press(PressType::select);
            EXPECT_EQ(pvc->openTransportMenu(), std::nullopt) << title << ": picked";
            EXPECT_EQ(focusedName(), "MenuButton \"" + title + "\"") << title << ": picked";
        }
    }
}

TEST_F(PlayerViewControllerTest, AMenuOpensWithTheFocusOnItsEntryInUse) {
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("SUBTITLES", "English"), groupRendition("SUBTITLES", "Deutsch"),
                         groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)")};
    scripts_->set(kVod, script);
    pvc->setTransportBarCustomMenuItems(liveStreamMenu({"Watch Live", "Watch From Start"}));
    start(kVod, false);
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    auto audible = item->asset()->mediaSelectionGroup(kMediaCharacteristicAudible);
    ASSERT_TRUE(legible && audible);
    h().press(PressType::select);
    const auto buttons = viewsOfType(*pvc->view(), "MenuButton");
    ASSERT_EQ(buttons.size(), 3u);  // Live Stream, Subtitles, Audio

    struct Case {
        const char* name;
        std::function<void()> select;  // what the item plays with
        std::size_t button;
        std::string focused;
    };
    const std::vector<Case> cases = {
        {"Subtitles with Off", [&] { item->select(nullptr, legible); }, 1, "MenuItem \"Off\""},
        {"Subtitles with English", [&] { item->select(legible->options()[0], legible); }, 1, "MenuItem \"English\""},
        {"Subtitles with the last, Deutsch", [&] { item->select(legible->options()[1], legible); }, 1,
         "MenuItem \"Deutsch\""},
        {"Audio with the second soundtrack", [&] { item->select(audible->options()[1], audible); }, 2,
         "MenuItem \"English (described)\""},
        {"Audio with the first", [&] { item->select(audible->options()[0], audible); }, 2, "MenuItem \"English\""},
        // Nothing in use: its first entry.
        {"Live Stream", [] {}, 0, "MenuItem \"Watch Live\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        h().settle();
        ASSERT_TRUE(pvc->isTransportBarVisible());
        ASSERT_TRUE(h().focus(buttons[c.button]));
        h().press(PressType::select);
        ASSERT_TRUE(pvc->openTransportMenu());
        EXPECT_EQ(focusedName(), c.focused);
        EXPECT_THAT(h().describe(), HasSubstr("* " + c.focused));
        h().press(PressType::menu);
        ASSERT_EQ(pvc->openTransportMenu(), std::nullopt);
    }
}

TEST_F(PlayerViewControllerTest, PlayPauseTogglesPlaybackWhereverTheFocusIsInThePlayer) {
    ui::testing::ScopedSystemVersion version("15.0");
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("SUBTITLES", "English"), groupRendition("AUDIO", "English"),
                         groupRendition("AUDIO", "English (described)")};
    scripts_->set(kVod, script);
    auto upNext = ui::make<PanelController>("Up Next", log);
    pvc->setCustomInfoViewControllers({upNext});
    start(kVod, false);
    const auto barSays = [&] {
        std::istringstream screen(h().describe());
        for (std::string line; std::getline(screen, line);)
            if (auto at = line.find("TransportBar"); at != std::string::npos) return line.substr(at);
        return std::string("(no bar)");
    };
    struct Case {
        const char* name;
        std::vector<PressType> presses;  // from the video, paused, the bar up
        std::string focused;             // the focused item's name
        std::optional<std::string> menu;
        bool panel = false;
    };
    const Case cases[] = {
        {"the video", {}, "VideoSurface", std::nullopt},
        {"the Subtitles menu's button", {PressType::upArrow}, "MenuButton \"Subtitles\"", std::nullopt},
        {"the Audio menu's button", {PressType::upArrow, PressType::rightArrow}, "MenuButton \"Audio\"", std::nullopt},
        {"the open Subtitles menu", {PressType::upArrow, PressType::select}, "MenuItem \"Off\"", "Subtitles"},
        {"the open Audio menu, on its second entry",
         {PressType::upArrow, PressType::rightArrow, PressType::select, PressType::downArrow},
         "MenuItem \"English (described)\"",
         "Audio"},
        {"the info panel", {PressType::downArrow}, "Button \"Up Next button\"", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h().press(PressType::select);
        ASSERT_TRUE(pvc->isTransportBarVisible());
        ASSERT_EQ(focusedType(), "VideoSurface");
        ASSERT_EQ(player->rate(), 0.0F);
        for (const auto press : c.presses) h().press(press);
        ASSERT_EQ(focusedName(), c.focused);
        for (const float rate : {1.0F, 0.0F}) {
            h().press(PressType::playPause);
            EXPECT_EQ(player->rate(), rate);
            EXPECT_EQ(focusedName(), c.focused) << "the focus stays";
            EXPECT_EQ(pvc->openTransportMenu(), c.menu) << "an open menu stays open";
            EXPECT_EQ(pvc->isInfoPanelOpen(), c.panel);
            EXPECT_TRUE(pvc->isTransportBarVisible());
            EXPECT_EQ(barSays(),
                      rate == 0.0F ? "TransportBar \"0:00 / 1:00\" [paused]" : "TransportBar \"0:00 / 1:00\"");
        }
        // Back to the video, the bar hidden.
        while (pvc->openTransportMenu() || pvc->isInfoPanelOpen() || pvc->isTransportBarVisible())
            h().press(PressType::menu);
        ASSERT_EQ(focusedType(), "VideoSurface");
    }
}

TEST_F(PlayerViewControllerTest, AnOpenSystemMenuClosesOnlyWhenItOffersOtherEntries) {
    auto script = StreamScript::onDemand(60);
    script.renditions = {groupRendition("AUDIO", "English"), groupRendition("AUDIO", "English (described)"),
                         groupRendition("SUBTITLES", "English"), groupRendition("SUBTITLES", "Deutsch")};
    scripts_->set(kVod, script);
    const std::string other = "https://cdn.example/vod/B/720.m3u8";
    auto otherScript = StreamScript::onDemand(60);
    otherScript.renditions = {groupRendition("SUBTITLES", "Français")};
    scripts_->set(other, otherScript);
    start(kVod);
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    h().press(PressType::playPause);
    h().press(PressType::upArrow);
    h().press(PressType::select);
    ASSERT_EQ(pvc->openTransportMenu(), "Subtitles");
    const auto focusedTitle = [&] {
        auto row = std::dynamic_pointer_cast<ui::Button>(h().focusedItem());
        return row ? row->typeName() + " " + row->currentTitle().value_or("") : focusedType();
    };
    ASSERT_EQ(focusedTitle(), "MenuItem Off");

    struct Case {
        const char* name;
        std::function<void()> happen;
        std::optional<std::string> open;  // the menu open after it
        std::string focused;              // (not looked at when empty)
        std::string selectedRow;          // the open menu's entry marked as in use
    };
    const Case cases[] = {
        {"the same entries set again",
         [&] {
             foundation::NotificationCenter::defaultCenter()->post(
                 std::string(kPlayerItemMediaSelectionDidChangeNotification), std::any(item), {}, item.get());
         },
         "Subtitles", "MenuItem Off", "MenuItem \"Off\" [selected]"},
        {"the app turns captions on while it is open", [&] { item->select(legible->options()[0], legible); },
         "Subtitles", "MenuItem Off", "MenuItem \"English\" [selected]"},
        {"and off again", [&] { item->select(nullptr, legible); }, "Subtitles", "MenuItem Off",
         "MenuItem \"Off\" [selected]"},
        {"another item, other subtitles",
         [&] {
             player->replaceCurrentItem(PlayerItem::make(*foundation::URL::parse(other)));
             h().settle();
         },
         std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.happen();
        h().settle();
        EXPECT_EQ(pvc->openTransportMenu(), c.open);
        if (!c.focused.empty()) EXPECT_EQ(focusedTitle(), c.focused);
        if (!c.selectedRow.empty()) EXPECT_THAT(h().describe(), HasSubstr(c.selectedRow + "\n"));
    }
    // The menu offered now is the item's playing now.
    if (focusedType() != "MenuButton") h().press(PressType::upArrow);
    h().press(PressType::select);
    ASSERT_EQ(pvc->openTransportMenu(), "Subtitles");
    EXPECT_THAT(h().describe(), HasSubstr("MenuItem \"Français\"\n"));
}

TEST_F(PlayerViewControllerTest, TheAppsMenusSetAgainLeaveAnOpenMenuOpenUntilTheyOfferOtherEntries) {
    // The app sets its menus again whenever what is on now and next comes in, mostly the same ones.
    const auto liveMenu = [](std::vector<std::string> titles) {
        ui::Menu::Children actions;
        for (auto& title : titles) actions.push_back(ui::Action::make(std::move(title)));
        auto inner = ui::Menu::make("Live Stream", std::nullopt, std::nullopt,
                                    ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection, actions);
        return ui::Menu::Children{ui::Menu::make("Live Stream", whiteIcon(), std::nullopt, 0, {inner})};
    };
    pvc->setTransportBarCustomMenuItems(liveMenu({"Watch Live", "Watch From Start"}));
    start(kLiveStream);
    h().press(PressType::select);
    h().press(PressType::upArrow);
    const auto focused = [&] {
        auto control = std::dynamic_pointer_cast<ui::Button>(h().focusedItem());
        return control ? control->typeName() + " " + control->currentTitle().value_or("") : focusedType();
    };
    ASSERT_EQ(focused(), "MenuButton Live Stream");

    struct Case {
        const char* name;
        std::vector<PressType> presses;  // before the menus are set again
        std::vector<std::string> entries;
        std::optional<std::string> open;
        std::string focused;
    };
    const Case cases[] = {
        {"on the button, the same entries",
         {},
         {"Watch Live", "Watch From Start"},
         std::nullopt,
         "MenuButton Live Stream"},
        {"the menu open on its second entry, the same entries",
         {PressType::select, PressType::downArrow},
         {"Watch Live", "Watch From Start"},
         "Live Stream",
         "MenuItem Watch From Start"},
        {"the menu open, other entries", {}, {"Watch From Start"}, std::nullopt, "MenuButton Live Stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto press : c.presses) h().press(press);
        pvc->setTransportBarCustomMenuItems(liveMenu(c.entries));
        h().settle();
        EXPECT_EQ(pvc->openTransportMenu(), c.open);
        EXPECT_EQ(focused(), c.focused);
    }
    // The menu offered now is the one set last.
    h().press(PressType::select);
    const std::string screen = h().describe();
    EXPECT_THAT(screen, HasSubstr("MenuView\n      Label \"Live Stream\"\n      * MenuItem \"Watch From Start\"\n"));
    EXPECT_THAT(screen, Not(HasSubstr("Watch Live")));
}

// MARK: - Proposals

TEST_F(PlayerViewControllerTest, AProposalIsOfferedOnceAtItsTransitionAndShownOverTheVideo) {
    auto proposalScreen = ui::make<ProposalController>(log);
    delegate->install = proposalScreen;
    start(kVod, false);
    auto proposal = ContentProposal::make(Time::seconds(50), "Episode 2");
    item->setNextContentProposal(proposal);
    player->play();
    h().advance(49.5);
    EXPECT_THAT(take(), IsEmpty());
    h().advance(0.5);
    EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2 at 50", "proposal didLoad", "proposal willAppear",
                                    "proposal didAppear"));
    EXPECT_EQ(pvc->presentedContentProposal(), proposal);
    EXPECT_EQ(pvc->contentProposalViewController(), proposalScreen);
    EXPECT_EQ(h().focusedItem(), proposalScreen->button);
    const auto surface = h().findByType("VideoSurface");
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->frame(), (ui::Rect{{1200, 100}, {640, 360}}));
    EXPECT_THAT(h().describe(), HasSubstr("    @UpNext\n    View\n      * Button \"Play Next\"\n"));

    // Accepting: the proposal goes (disappearance), then the delegate hears it, then the completion runs.
    h().press(PressType::select);
    EXPECT_THAT(take(),
                ElementsAre("proposal willDisappear", "proposal didDisappear", "didAccept Episode 2", "completion"));
    EXPECT_EQ(pvc->presentedContentProposal(), nullptr);
    EXPECT_EQ(pvc->contentProposalViewController(), proposalScreen);  // stays installed
    EXPECT_EQ(surface->frame(), ui::Screen::main().bounds());
    EXPECT_EQ(focusedType(), "VideoSurface");

    // Past the transition nothing is asked again; a new crossing (by seek) asks again and presents again.
    h().advance(5);
    EXPECT_THAT(take(), IsEmpty());
    seekTo(20);
    player->seek(Time::seconds(52));
    h().settle();
    EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2 at 52", "proposal willAppear", "proposal didAppear"));
    EXPECT_EQ(proposalScreen->presentationCount(), 2);
}

TEST_F(PlayerViewControllerTest, AProposalShowsOnlyWhileThePlayheadIsAtOrPastItsTime) {
    auto proposalScreen = ui::make<ProposalController>(log);
    delegate->install = proposalScreen;
    start(kVod, false);
    auto proposal = ContentProposal::make(Time::seconds(50), "Episode 2");
    item->setNextContentProposal(proposal);
    player->play();

    // Past its time and back in one turn (a burst of skips): nothing is offered, the episode plays on.
    player->seek(Time::seconds(55));
    player->seek(Time::seconds(5));
    h().settle();
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(pvc->presentedContentProposal(), nullptr);
    EXPECT_EQ(player->rate(), 1.0F);

    // Up, then a seek back before its time: it goes, unanswered, and the episode plays on from there.
    player->seek(Time::seconds(52));
    h().settle();
    EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2 at 52", "proposal didLoad", "proposal willAppear",
                                    "proposal didAppear"));
    ASSERT_EQ(pvc->presentedContentProposal(), proposal);
    player->seek(Time::seconds(20));
    h().settle();
    EXPECT_THAT(take(), ElementsAre("proposal willDisappear", "proposal didDisappear", "didWithdraw Episode 2"));
    EXPECT_EQ(pvc->presentedContentProposal(), nullptr);
    EXPECT_EQ(proposalScreen->contentProposal(), nullptr);  // so the delegate may offer it again
    EXPECT_FALSE(proposalScreen->isPresented());
    EXPECT_EQ(h().findByType("VideoSurface")->frame(), ui::Screen::main().bounds());
    EXPECT_EQ(focusedType(), "VideoSurface");
    EXPECT_EQ(player->rate(), 1.0F);
    EXPECT_NEAR(player->currentTime().seconds(), 20, 0.5);
    // Its controller answering now reaches no one.
    proposalScreen->dismissContentProposal(ContentProposalAction::Accept, true, {});
    h().settle();
    EXPECT_THAT(take(), IsEmpty());

    // Forward again by playback: it comes back at its time; a seek back takes it down again.
    h().advance(29.5);
    EXPECT_THAT(take(), IsEmpty());
    h().advance(0.5);
    EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2 at 50", "proposal willAppear", "proposal didAppear"));
    EXPECT_EQ(pvc->presentedContentProposal(), proposal);
    EXPECT_EQ(proposalScreen->contentProposal(), proposal);
    h().advance(3);
    EXPECT_THAT(take(), IsEmpty()) << "playing on past its time keeps it up";
    player->seek(Time::seconds(49));
    h().settle();
    EXPECT_THAT(take(), ElementsAre("proposal willDisappear", "proposal didDisappear", "didWithdraw Episode 2"));
    h().advance(1);
    EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2 at 50", "proposal willAppear", "proposal didAppear"));
}

TEST_F(PlayerViewControllerTest, AProposalRefusedOrWithoutControllerShowsNothing) {
    start(kVod, false);
    item->setNextContentProposal(ContentProposal::make(Time::seconds(10), "Next"));
    delegate->answerPresent = false;
    delegate->install = ui::make<ProposalController>(log);
    player->play();
    h().advance(11);
    EXPECT_THAT(take(), ElementsAre("shouldPresent Next at 10"));
    EXPECT_EQ(pvc->presentedContentProposal(), nullptr);
    EXPECT_THAT(h().describe(), Not(HasSubstr("Play Next")));
}

// MARK: - Menu order

TEST_F(PlayerViewControllerTest, MenuGoesToTheProposalThenThePanelThenTheBarThenUpTheChain) {
    ui::testing::ScopedSystemVersion version("15.0");
    auto proposalScreen = ui::make<ProposalController>(log);
    delegate->install = proposalScreen;
    pvc->setCustomInfoViewControllers({ui::make<PanelController>("Up Next", log)});
    start(kVod, false);
    item->setNextContentProposal(ContentProposal::make(Time::seconds(50), "Episode 2"));
    h().press(PressType::select);
    h().press(PressType::downArrow);
    seekTo(49);
    player->seek(Time::seconds(51));
    h().settle();
    ASSERT_TRUE(pvc->presentedContentProposal());
    ASSERT_TRUE(pvc->isInfoPanelOpen());
    ASSERT_TRUE(pvc->isTransportBarVisible());
    take();

    const int before = backgroundRequests();
    h().press(PressType::menu);
    EXPECT_THAT(take(), ElementsAre("proposal willDisappear", "proposal didDisappear", "didReject Episode 2"));
    EXPECT_TRUE(pvc->isInfoPanelOpen());
    h().press(PressType::menu);
    EXPECT_FALSE(pvc->isInfoPanelOpen());
    EXPECT_TRUE(pvc->isTransportBarVisible());
    take();
    h().press(PressType::menu);
    EXPECT_THAT(take(), ElementsAre("bar hides"));
    EXPECT_EQ(backgroundRequests(), before);
    h().press(PressType::menu);
    EXPECT_EQ(backgroundRequests(), before + 1);
}

TEST_F(PlayerViewControllerTest, AProposalThatTakesMenuItselfEndsThePressThere) {
    auto proposalScreen = ui::make<ProposalController>(log);
    proposalScreen->rejectsOnMenu = true;
    delegate->install = proposalScreen;
    start(kVod, false);
    item->setNextContentProposal(ContentProposal::make(Time::seconds(5), "Next"));
    h().press(PressType::select);
    player->seek(Time::seconds(6));
    h().settle();
    ASSERT_TRUE(pvc->presentedContentProposal());
    take();
    const int before = backgroundRequests();
    h().press(PressType::menu);
    EXPECT_THAT(take(), ElementsAre("proposal willDisappear", "proposal didDisappear", "didReject Next"));
    // Neither the bar nor the screen saw the end of that press.
    EXPECT_TRUE(pvc->isTransportBarVisible());
    EXPECT_EQ(backgroundRequests(), before);
}

// MARK: - Embedding

TEST_F(PlayerViewControllerTest, EmbeddedAsAChildItTakesFocusAndPassesWhatItDoesNotHandle) {
    auto screen = ui::make<ui::test::LoggingController>("screen", log);
    item = PlayerItem::make(*foundation::URL::parse(kVod));
    player = QueuePlayer::make({item});
    pvc->setPlayer(player);
    screen->addChild(pvc);
    screen->view()->addSubview(pvc->view());
    pvc->didMoveToParent(screen.get());
    h().setRoot(screen);
    h().settle();
    take();
    EXPECT_EQ(focusedType(), "VideoSurface");
    EXPECT_THAT(h().describe(), HasSubstr("  @LoggingController\n  View\n    @PlayerViewController\n    PlayerView\n"));
    seekTo(20);
    h().press(PressType::rightArrow);
    EXPECT_THAT(take(), ElementsAre("timeToSeek 20 30", "willResume 20 30 now 30"));
    const int before = backgroundRequests();
    h().press(PressType::menu);  // nothing of the player's showing: up the chain, through the screen
    EXPECT_EQ(backgroundRequests(), before + 1);
}

}  // namespace
}  // namespace media
