// The thread contract at the view-model boundary (docs/app-conventions.md), checked on a small stand-in that lives
// only in this test: a watchlist button's view model whose inputs are called on the main thread, whose output is a
// publisher with its values on the main queue, and which every result reaches through a main-queue hop that holds
// it weakly. It is no example of a screen: the screen to copy is the catalogue grid (src/tvOS/Screens/Collection/),
// and the app's watchlist button is the show page's (`JEXShowCoordinator::didSelectWatchlistAction`, which hops to
// main holding the coordinator weakly and updates `JEXShowViewModel::updateWatchlistStatus`). The test runs in the
// app test environment (strict fake session, virtual clock) against the real user-data interaction layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rx/CurrentValueSubject.h"
#include "rx/TestSubscriber.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Application/JEXKolvoManager.h"

namespace orvio {
namespace {

class WatchlistButtonViewModel : public std::enable_shared_from_this<WatchlistButtonViewModel> {
public:
    enum class State { unknown, notSaved, saved, busy, failed };
    /// How long the failure is shown before the button goes back to what it showed.
    static constexpr double kFailureShownFor = 3.0;

    static std::shared_ptr<WatchlistButtonViewModel> make(std::int64_t showId,
                                                          std::shared_ptr<JEXKolvoInteractable> userData) {
        return std::shared_ptr<WatchlistButtonViewModel>(new WatchlistButtonViewModel(showId, std::move(userData)));
    }

    // MARK: Output (values on the main queue)

    rx::Publisher<State> state() const { return state_.publisher(); }

    // MARK: Inputs (main thread)

    void viewDidAppear() {
        dispatch::assertMainThread("WatchlistButtonViewModel::viewDidAppear");
        userData_->listWatchlistShowIds([weak = weak_from_this(), id = std::to_string(showId_)](const auto& result) {
            // Any thread: hop to main, and only while the view model lives.
            dispatch::Queue::main().async(weak, [result, id](WatchlistButtonViewModel& self) {
                if (!result) return self.fail(State::unknown);
                const bool saved = std::find(result->begin(), result->end(), id) != result->end();
                self.state_.send(saved ? State::saved : State::notSaved);
            });
        });
    }

    void select() {
        dispatch::assertMainThread("WatchlistButtonViewModel::select");
        const State before = state_.value();
        if (before != State::saved && before != State::notSaved) return;
        state_.send(State::busy);
        auto done = [weak = weak_from_this(), before](const core::Result<bool, JEXKolvoInteractError>& result) {
            dispatch::Queue::main().async(weak, [result, before](WatchlistButtonViewModel& self) {
                if (!result) return self.fail(before);
                self.state_.send(before == State::saved ? State::notSaved : State::saved);
            });
        };
        if (before == State::saved) {
            userData_->removeWatchlistShow(showId_, done);
        } else {
            userData_->addWatchlistShow(showId_, done);
        }
    }

private:
    WatchlistButtonViewModel(std::int64_t showId, std::shared_ptr<JEXKolvoInteractable> userData)
        : showId_(showId), userData_(std::move(userData)) {}

    void fail(State shownBefore) {
        state_.send(State::failed);
        dispatch::Queue::main().asyncAfter(
            kFailureShownFor, weak_from_this(),
            [shownBefore](WatchlistButtonViewModel& self) { self.state_.send(shownBefore); });
    }

    std::int64_t showId_;
    std::shared_ptr<JEXKolvoInteractable> userData_;
    rx::CurrentValueSubject<State> state_{State::unknown};
};

using State = WatchlistButtonViewModel::State;

constexpr const char* kSavedIds =
    R"({"data":[{"source":"orvio","oid":"s1","slug":"watchlist","namespace":"show","key":"1001","order":1}]})";

class ViewModelShapeTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", now().addingTimeInterval(3600), "rt-1", "Bearer"});
        userData = JEXKolvoManager::make(config);
        userData->setUser(KolvoUser{"p-robin", "", ""});
    }
    void routeSaved(const std::string& pathEnd, const std::string& method, Answer answer) {
        fake->route(
            [pathEnd, method](const foundation::URLRequest& r) {
                return r.httpMethod() == method && r.url().path().ends_with(pathEnd);
            },
            std::move(answer));
    }
    /// Subscribes as a view would, noting whether every value came on the main thread.
    struct View {
        rx::TestSubscriber<State> states;
        std::shared_ptr<bool> offMain = std::make_shared<bool>(false);
        rx::Cancellable threadCheck;
        explicit View(const WatchlistButtonViewModel& model)
            : states(model.state()), threadCheck(model.state().sink([flag = offMain](State) {
                  if (!dispatch::isMainThread()) *flag = true;
              })) {}
    };

    std::shared_ptr<JEXKolvoManager> userData;
};

TEST_F(ViewModelShapeTest, ResultsArriveOnMainAndAFailureIsShownForThreeSeconds) {
    routeSaved("/v2/saved/watchlist/show", "GET", Answer::json(200, kSavedIds));
    auto model = WatchlistButtonViewModel::make(1001, userData);
    View view(*model);

    model->viewDidAppear();
    EXPECT_EQ(view.states.values(), std::vector<State>{State::unknown}) << "nothing before the answer";
    ASSERT_TRUE(runUntil([&] { return view.states.valueCount() == 2; }));
    EXPECT_EQ(view.states.values().back(), State::saved);

    routeSaved("/v2/saved/watchlist/show/1001", "DELETE", Answer::json(500, "{}"));
    model->select();
    ASSERT_TRUE(runUntil([&] { return view.states.valueCount() == 4; }));
    EXPECT_EQ(view.states.values(), (std::vector<State>{State::unknown, State::saved, State::busy, State::failed}));
    advance(WatchlistButtonViewModel::kFailureShownFor - 0.5);
    EXPECT_EQ(view.states.values().back(), State::failed);
    advance(0.5);
    EXPECT_EQ(view.states.values().back(), State::saved);

    routeSaved("/v2/saved/watchlist/show/1001", "DELETE", Answer::status(204));
    model->select();
    ASSERT_TRUE(runUntil([&] { return view.states.values().back() == State::notSaved; }));
    EXPECT_FALSE(*view.offMain);
}

TEST_F(ViewModelShapeTest, AnAnswerForAViewModelThatIsGoneIsDropped) {
    routeSaved("/v2/saved/watchlist/show", "GET", Answer::json(200, kSavedIds));
    fake->setHoldMode(true);
    auto model = WatchlistButtonViewModel::make(1001, userData);
    std::weak_ptr<WatchlistButtonViewModel> weak = model;
    rx::TestSubscriber<State> states(model->state());
    model->viewDidAppear();
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));

    model.reset();  // the screen went away with its request in flight
    EXPECT_TRUE(weak.expired()) << "nothing in flight holds the view model";
    ASSERT_TRUE(fake->respondFromRoutes(fake->pending()[0].id));
    settle();
    EXPECT_EQ(states.values(), std::vector<State>{State::unknown});
}

}  // namespace
}  // namespace orvio
