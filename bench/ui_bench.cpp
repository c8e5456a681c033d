// The UI stand-in under a screen-sized load: a window of 20 rails of 100 focusable cards, each card a small
// subtree laid out by constraints. Measured: a right press through the focus update and the layout pass that
// follows it, and describe of the whole window. Each reports its 95th percentile (p95_us) beside the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Percentiles.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Window.h"

namespace {

// Builds one window of focusable cards on first use and times presses and `describe` on it. The
// constructor of `Screen` binds the main run loop, installs the virtual clock, lays out the rails
// and leaves focus on the first card of the first rail. The benchmarks share that window through
// `screen()`, so state left by one is what the next one meets. The press and plain describe
// benchmarks report manual times, which keeps their checks and settling out of the figures; the
// one with frames leaves timing to the library.
class Card : public ui::Control {
public:
    std::string typeName() const override { return "Card"; }
    void setUp() override {
        Control::setUp();
        artwork = ui::make<ui::ImageView>(std::optional<ui::Image>(ui::Image::withSize({300, 170}).withName("art")));
        title = ui::make<ui::Label>();
        title->setText(std::string("Episode"));
        addSubview(artwork);
        addSubview(title);
        ui::constraints::make(*artwork, [](auto& m) {
            m.top().leading().trailing().equalToSuperview();
            m.height().equalToSuperview().multipliedBy(0.8);
        });
        ui::constraints::make(*title, [&](auto& m) {
            // Hangs the title from the artwork, not from the card: in a card 230 high the artwork
            // takes 0.8 * 230 = 184, so the title starts at 188.
            m.top().equalTo(artwork->anchors().bottom()).offset(4);
            m.leading().trailing().equalToSuperview();
        });
    }
    void focusStateChanged(bool focused) override {
        Control::focusStateChanged(focused);
        setTransform(focused ? ui::AffineTransform::scale(1.1, 1.1) : ui::AffineTransform::identity());
        // Marks the card for layout on each focus change, so a press leaves work for the layout
        // pass that the benchmark measures.
        setNeedsLayout();
    }
    std::shared_ptr<ui::ImageView> artwork;
    std::shared_ptr<ui::Label> title;
};

struct Screen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    // Cards of row 0 in column order; the index is the `position` that the press benchmark
    // compares with the focused view.
    std::vector<std::shared_ptr<Card>> firstRow;

    Screen() {
        // The loop is bound and the virtual clock installed before any view is made, since the
        // views and the loop run on them from here on.
        dispatch::RunLoop::main().bindToCurrentThread();
        dispatch::installClock(std::make_shared<dispatch::VirtualClock>());
        window = ui::make<ui::Window>();
        root = ui::make<ui::ViewController>();
        for (int row = 0; row < 20; ++row) {
            auto rail = ui::make<ui::View>(ui::Rect{{0, 100.0 + row * 260}, {100 * 340.0, 240}});
            for (int i = 0; i < 100; ++i) {
                auto card = ui::make<Card>();
                // A card every 340: 300 wide with a gap of 40, so card 2 starts at 80 + 2 * 340 =
                // 760.
                card->setFrame({{80.0 + i * 340, 0}, {300, 230}});
                rail->addSubview(card);
                if (row == 0) firstRow.push_back(card);
            }
            root->view()->addSubview(rail);
        }
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        dispatch::RunLoop::main().runUntilIdle();
        // Runs after the first settling, once the cards are in a visible window, and gives the
        // press benchmark its starting point, card 0.
        window->focusSystem().updateFocus(firstRow.front());
        dispatch::RunLoop::main().runUntilIdle();
    }
};

Screen& screen() {
    // Built on the first call, which each benchmark makes before its loop, so construction is not
    // timed.
    static Screen s;
    return s;
}

void BM_RightPressWithFocusUpdateAndLayout(benchmark::State& state) {
    Screen& s = screen();
    auto& loop = dispatch::RunLoop::main();
    std::vector<double> micros;
    // Mirrors the index of the focused card. Starting at 0 requires focus to be on the first card,
    // as `Screen` leaves it.
    int position = 0;
    bool goingRight = true;
    for (auto _ : state) {
        // Turns round at either end so that every press has a neighbour to move to: at 99 the next
        // press is left and `position` becomes 98.
        if (position == 99) goingRight = false;
        if (position == 0) goingRight = true;
        const ui::PressType type = goingRight ? ui::PressType::rightArrow : ui::PressType::leftArrow;
        const auto start = std::chrono::steady_clock::now();
        s.window->sendPress({type, ui::PressPhase::began});
        s.window->sendPress({type, ui::PressPhase::ended});
        loop.runOnce();  // the end of the turn: layout pass and pending focus work
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Only this interval counts as the iteration's time; the focus check and the animations'
        // completions below fall outside it.
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        position += goingRight ? 1 : -1;
        if (s.window->focusedView() != s.firstRow[static_cast<std::size_t>(position)])
            state.SkipWithError("focus did not move to the neighbouring card");
        loop.runUntilIdle();  // the coordinated animations' completions, outside the measured press
    }
    reportP95(state, micros);
}
BENCHMARK(BM_RightPressWithFocusUpdateAndLayout)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_DescribeWindow(benchmark::State& state) {
    Screen& s = screen();
    std::vector<double> micros;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto text = ui::describe(*s.window);
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Kept from the last iteration, so the counter is the size of one description, not a sum.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    reportP95(state, micros);
}
BENCHMARK(BM_DescribeWindow)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_DescribeWindowWithFrames(benchmark::State& state) {
    Screen& s = screen();
    ui::DescribeOptions options;
    options.frames = true;
    // No manual time here: the library times the whole loop body, including the release of each
    // returned text.
    for (auto _ : state) benchmark::DoNotOptimize(ui::describe(*s.window, options));
}
BENCHMARK(BM_DescribeWindowWithFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
