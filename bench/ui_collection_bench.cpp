// The home screen's shape on the collection views: a vertical collection of 20 horizontal rails of 50 cards, each
// card a small subtree laid out by constraints and filled in `willDisplay`. Measured, each with its 95th
// percentile (p95_us): a right press that moves along a rail (focus update, the rail's scroll, its display pass
// with reuse, the layout pass), reloading the whole screen (every rail made again), and laying out one rail with
// 20 or 200 rails on the screen (its cost must not grow with the other rails' items).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "Percentiles.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Window.h"

namespace {

// Times a column whose cells each hold a horizontal collection of cards. One `Home` is data source
// and delegate at both levels and tells the column from a rail by address. When the column
// displays a rail, `Home` attaches itself to the inner collection and reloads it, and the cards
// then get their titles the same way. The press and reload benchmarks share one `Screen`, while
// the single-rail benchmark keeps one for each rail count. All of them use the main run loop and
// one virtual clock, set up by the first `Screen`.
class Card : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseId = "Card";
    std::string typeName() const override { return "Card"; }
    void setUp() override {
        CollectionViewCell::setUp();
        artwork = ui::make<ui::ImageView>(std::optional<ui::Image>(ui::Image::withSize({400, 225}).withName("art")));
        title = ui::make<ui::Label>();
        contentView()->addSubview(artwork);
        contentView()->addSubview(title);
        ui::constraints::make(*artwork, [](auto& m) {
            m.top().leading().trailing().equalToSuperview();
            m.height().equalToSuperview().multipliedBy(0.8);
        });
        ui::constraints::make(*title, [&](auto& m) {
            // In a card 250 high the artwork ends at 0.8 * 250 = 200, so the title starts at 204.
            m.top().equalTo(artwork->anchors().bottom()).offset(4);
            m.leading().trailing().equalToSuperview();
        });
    }
    std::shared_ptr<ui::ImageView> artwork;
    std::shared_ptr<ui::Label> title;
};

// A column cell that wraps a whole collection. It registers its cards but sets no data source: the
// inner collection has no content until `Home::willDisplay` attaches one.
class Rail : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseId = "Rail";
    std::string typeName() const override { return "Rail"; }
    void setUp() override {
        CollectionViewCell::setUp();
        auto layout = ui::make<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::ScrollDirection::horizontal);
        layout->setItemSize({400, 250});
        layout->setMinimumLineSpacing(50);
        // The insets of 25 above and below plus the item height of 250 fill the rail's 300
        // exactly, leaving one line of cards. Along the rail, card i starts at 90 + i * 450.
        layout->setSectionInset({25, 90, 25, 90});
        cards = ui::make<ui::CollectionView>(ui::Rect{{0, 0}, {1920, 300}}, layout);
        cards->registerCell([] { return ui::make<Card>(); }, Card::kReuseId);
        cards->setRemembersLastFocusedIndexPath(true);
        contentView()->addSubview(cards);
    }
    std::shared_ptr<ui::CollectionView> cards;
};

class Home : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    Home(int rails, int cardsPerRail) : rails_(rails), cards_(cardsPerRail) {}
    std::shared_ptr<ui::CollectionView> column;
    // Weak, so that `Home` does not keep itself alive. It must be set before the column first
    // displays a rail, because `willDisplay` passes it on to the inner collection.
    std::weak_ptr<Home> self;
    std::map<const ui::CollectionView*, int> rowOf;

    // Any collection other than the column is taken to be a rail, so every rail has the same
    // number of cards.
    int numberOfItemsInSection(ui::CollectionView& cv, int) override { return &cv == column.get() ? rails_ : cards_; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& cv, ui::IndexPath ip) override {
        return cv.dequeueCell(&cv == column.get() ? Rail::kReuseId : Card::kReuseId, ip);
    }
    void willDisplay(ui::CollectionView& cv, ui::CollectionViewCell& cell, ui::IndexPath ip) override {
        if (&cv == column.get()) {
            // The cast holds because `cellForItemAt` dequeues only `Rail` cells for the column;
            // the cast to `Card` below relies on the same rule for rails.
            auto& cards = *static_cast<Rail&>(cell).cards;
            rowOf[&cards] = ip.item;
            cards.setDataSource(self);
            cards.setDelegate(self);
            // Needed each time a rail is displayed: the cell may be a reused one, and its cards
            // have to be asked for again from the source just set.
            cards.reloadData();
            return;
        }
        static_cast<Card&>(cell).title->setText("Episode " + std::to_string(ip.item));
    }
    // Refuses focus to the column's own items, so that it lands on the cards inside them and not
    // on a whole rail.
    bool canFocusItemAt(ui::CollectionView& cv, ui::IndexPath) override { return &cv != column.get(); }

private:
    int rails_;
    int cards_;
};

struct Screen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<Home> home;

    Screen(int rails, int cards) {
        // Several screens can exist in one run, so the static initialiser binds the loop and
        // installs the clock for the first one only; later screens keep that clock.
        static bool once = [] {
            dispatch::RunLoop::main().bindToCurrentThread();
            dispatch::installClock(std::make_shared<dispatch::VirtualClock>());
            return true;
        }();
        (void)once;
        window = ui::make<ui::Window>();
        root = ui::make<ui::ViewController>();
        home = std::make_shared<Home>(rails, cards);
        home->self = home;
        auto layout = ui::make<ui::CollectionViewFlowLayout>();
        layout->setItemSize({1920, 300});
        layout->setMinimumLineSpacing(40);
        home->column = ui::make<ui::CollectionView>(ui::Rect{{0, 0}, {1920, 1080}}, layout);
        home->column->registerCell([] { return ui::make<Rail>(); }, Rail::kReuseId);
        home->column->setDataSource(home);
        home->column->setDelegate(home);
        root->view()->addSubview(home->column);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Runs the display passes now, so that the rail in row 0 exists before `firstRail()` is
        // called.
        dispatch::RunLoop::main().runUntilIdle();
    }
    // Requires row 0 to be on display, as the cell is used without a null check. Callers ask again
    // in each iteration, because a reload of the column can put another cell there.
    std::shared_ptr<ui::CollectionView> firstRail() const {
        return std::static_pointer_cast<Rail>(home->column->cellForItem({0, 0}))->cards;
    }
};

Screen& screen() {
    static Screen s(20, 50);
    return s;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RightPressScrollingARail(benchmark::State& state) {
    Screen& s = screen();
    auto& loop = dispatch::RunLoop::main();
    // Puts focus on card 0 to agree with `position` below; this and the settling after it come
    // before the timed loop.
    s.window->focusSystem().updateFocus(s.firstRail()->cellForItem({0, 0}));
    loop.runUntilIdle();
    std::vector<double> micros;
    int position = 0;
    bool goingRight = true;
    int scrolled = 0;
    for (auto _ : state) {
        if (position == 49) goingRight = false;
        if (position == 0) goingRight = true;
        const ui::PressType type = goingRight ? ui::PressType::rightArrow : ui::PressType::leftArrow;
        auto rail = s.firstRail();
        // Read before the press so that the comparison after it tells whether this press moved the
        // rail's content.
        const double before = rail->contentOffset().x;
        const auto start = Clock::now();
        s.window->sendPress({type, ui::PressPhase::began});
        s.window->sendPress({type, ui::PressPhase::ended});
        loop.runOnce();  // the end of the turn: layout pass and pending focus work
        const double elapsed = since(start);
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        if (rail->contentOffset().x != before) ++scrolled;
        position += goingRight ? 1 : -1;
        auto card = std::dynamic_pointer_cast<ui::CollectionViewCell>(s.window->focusedView());
        // Compares index paths and not pointers, since scrolling reuses cells and one cell object
        // can stand for different cards over the run.
        if (!card || card->displayedIndexPath() != ui::IndexPath{0, position})
            state.SkipWithError("focus did not move to the neighbouring card");
        loop.runUntilIdle();  // the coordinated animations' completions, outside the measured press
    }
    // Share of presses that scrolled the rail: 1500 of 2000 would give 0.75. It shows how much of
    // the timing includes scrolling.
    state.counters["scrolled_share"] = static_cast<double>(scrolled) / static_cast<double>(micros.size());
    reportP95(state, micros);
}
BENCHMARK(BM_RightPressScrollingARail)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ReloadWholeScreen(benchmark::State& state) {
    Screen& s = screen();
    auto& loop = dispatch::RunLoop::main();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        s.home->column->reloadData();
        loop.runOnce();  // the display pass of the column, then of every rail it made
        const double elapsed = since(start);
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        // Rails start every 300 + 40 = 340, so those at 0, 340, 680 and 1020 reach into the 1080
        // of height and a fifth, at 1360, does not. Across 1920, cards start at 90, 540, 990, 1440
        // and 1890, so at least 4 are expected.
        if (s.home->column->visibleCells().size() != 4 || s.firstRail()->visibleCells().size() < 4)
            state.SkipWithError("the screen was not made again");
        loop.runUntilIdle();
    }
    reportP95(state, micros);
}
BENCHMARK(BM_ReloadWholeScreen)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

/// One rail laid out again (counts, frames of its items, its display pass) with `range(0)` rails on the screen.
void BM_LayOutOneRail(benchmark::State& state) {
    // Screens outlive the call, so a repeated run with the same rail count reuses its screen
    // instead of building it again.
    static std::map<int, std::unique_ptr<Screen>> screens;
    auto& slot = screens[static_cast<int>(state.range(0))];
    if (!slot) slot = std::make_unique<Screen>(static_cast<int>(state.range(0)), 50);
    Screen& s = *slot;
    std::vector<double> micros;
    for (auto _ : state) {
        auto rail = s.firstRail();
        const auto start = Clock::now();
        rail->reloadData();
        // Forces the rail's layout at once, without a turn of the loop, so the time covers this
        // rail and not work queued elsewhere.
        rail->layoutIfNeeded();
        const double elapsed = since(start);
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    // Drains what the reloads left queued, outside the timed loop, so that it does not run into a
    // later benchmark.
    dispatch::RunLoop::main().runUntilIdle();
    reportP95(state, micros);
}
// Both runs have 50 cards a rail, so only the number of other rails differs: 1000 items against
// 10000.
BENCHMARK(BM_LayOutOneRail)->Arg(20)->Arg(200)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
