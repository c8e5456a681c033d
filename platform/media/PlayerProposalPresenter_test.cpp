// The proposals' presenter built on a small fake of its host instead of the player view controller: when a
// reached proposal shows, and how its dismissal is reported (the next turn, then the completion).
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "media/PlayerProposalPresenter.h"
#include "ui/toolkit/UiTestSupport.h"

namespace media {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Logs what the presenter asks of it; answers whether to present as told.
class FakeHost : public PlayerPartHost {
public:
    // Shares the log with the fixture, so the host's entries and a test's own completion entries
    // land in one list, in the order they happened.
    explicit FakeHost(std::shared_ptr<ui::test::Events> log) : log_(std::move(log)) {}

    const PlayerPtr& player() const override { return player_; }
    ui::ViewController& hostController() override { return *controller; }
    bool controlsActive() const override { return true; }
    bool playbackControlsIncludeInfoViews() const override { return true; }
    // Layout and focus requests go unlogged, so the exact lists the tests expect need not name
    // them.
    void layoutPlayerView() override {}
    void focusPreferred() override {}
    void keepProposalOnTop() override {}
    void closeTransportMenu() override { log_->push_back("closeTransportMenu"); }
    void transportBarWillChangeVisibility(bool) override {}
    // Logs before it answers: a refused offer leaves its entry too.
    bool shouldPresentProposal(const ContentProposalPtr& proposal) override {
        log_->push_back("shouldPresent " + proposal->title());
        return answer;
    }
    void proposalDismissed(const ContentProposalPtr& proposal, ContentProposalAction action) override {
        log_->push_back((action == ContentProposalAction::Accept ? "accepted " : "rejected ") + proposal->title());
    }
    void proposalWithdrawn(const ContentProposalPtr& proposal) override {
        log_->push_back("withdrawn " + proposal->title());
    }
    // The controller gets no presenter to send its dismissal to, so the tests call the presenter's
    // dismiss() themselves.
    std::weak_ptr<ContentProposalPresenter> proposalPresenter() override { return {}; }

    // Must be held by a shared_ptr: keepAlive() and weakPart() lock its weak_from_this(), and a
    // report queued for the next turn reaches the presenter only while this controller lives.
    std::shared_ptr<ui::ViewController> controller = ui::make<ui::ViewController>();
    bool answer = true;

private:
    std::shared_ptr<ui::test::Events> log_;
    PlayerPtr player_;
};

class PlayerProposalPresenterTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        h().setRoot(host.controller);
        h().settle();
    }
    // Empties the shared vector in place, so the host goes on logging to the same one.
    ui::test::Events take() { return std::exchange(*log, {}); }
    /// Whether `c` is the host's child with its view in the host's root view.
    bool shows(const ContentProposalViewController& c) const {
        // Asks for the view only if loaded, so that checking a controller that was never presented
        // doesn't load its view.
        const ui::View* v = c.viewIfLoaded();
        return c.parent() == host.controller && v && v->superview().get() == host.controller->viewIfLoaded();
    }

    // The order of these members matters: the host copies the log's pointer and the presenter
    // keeps a reference to the host.
    std::shared_ptr<ui::test::Events> log = std::make_shared<ui::test::Events>();
    FakeHost host{log};
    PlayerProposalPresenter presenter{host};
    std::shared_ptr<ContentProposalViewController> upNext = ui::make<ContentProposalViewController>();
    // The tests pass no item, so there is no playhead to compare with the 50 seconds and the
    // proposal counts as reached.
    ContentProposalPtr proposal = ContentProposal::make(Time::seconds(50), "Episode 2");
};

TEST_F(PlayerProposalPresenterTest, AReachedProposalShowsOnlyWhenTheHostSaysSoAndAControllerIsInstalled) {
    struct Case {
        bool answer;
        bool installed;
        bool shows;
    };
    // In the third case the host is still asked, because reached() looks for a controller only
    // after the answer: the log holds "shouldPresent Episode 2" though nothing shows.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.installed));
        // A new presenter for each case, since a controller installed in one would still be there
        // in the next.
        PlayerProposalPresenter fresh{host};
        host.answer = c.answer;
        if (c.installed) fresh.setController(upNext);
        fresh.reached(nullptr, proposal);
        EXPECT_EQ(fresh.isShowing(), c.shows);
        EXPECT_EQ(fresh.presented() == proposal, c.shows);
        EXPECT_EQ(shows(*upNext), c.shows);
        // The transport menu closes under a proposal that shows.
        if (c.shows)
            EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2", "closeTransportMenu"));
        else
            EXPECT_THAT(take(), ElementsAre("shouldPresent Episode 2"));
        if (c.shows) fresh.dismiss(*upNext, ContentProposalAction::Reject, {});
        // Runs the queued report while `fresh` still exists: its weak pointer shares the host
        // controller's count, so it would not expire with `fresh`.
        h().settle();
        // Drops the "rejected Episode 2" that settling logged in the first case.
        log->clear();
    }
}

TEST_F(PlayerProposalPresenterTest, ADismissalTakesTheProposalOffAtOnceAndTellsTheHostInTheNextTurn) {
    presenter.setController(upNext);
    presenter.reached(nullptr, proposal);
    h().settle();
    log->clear();

    presenter.dismiss(*upNext, ContentProposalAction::Accept, [this] { log->push_back("completion"); });
    EXPECT_FALSE(presenter.isShowing());
    EXPECT_FALSE(shows(*upNext));
    // Both the report and the completion wait in one queued block, the report first.
    EXPECT_THAT(*log, IsEmpty());
    h().runTurn();
    EXPECT_THAT(take(), ElementsAre("accepted Episode 2", "completion"));

    // The controller stays installed: the next proposal reached shows in it again.
    presenter.reached(nullptr, ContentProposal::make(Time::seconds(90), "Episode 3"));
    // Dismissing cleared the presented proposal, without which reached() would have returned
    // early.
    EXPECT_TRUE(shows(*upNext));
    EXPECT_EQ(presenter.controller(), upNext);
}

TEST_F(PlayerProposalPresenterTest, AControllerNotPresentedRunsItsCompletionAtOnceAndTheHostHearsNothing) {
    presenter.setController(upNext);
    auto other = ui::make<ContentProposalViewController>();
    presenter.dismiss(*other, ContentProposalAction::Accept, [this] { log->push_back("completion"); });
    EXPECT_THAT(take(), ElementsAre("completion"));
    // Gives a report queued by mistake the chance to arrive before the log is checked.
    h().settle();
    EXPECT_THAT(*log, IsEmpty());
}

}  // namespace
}  // namespace media
