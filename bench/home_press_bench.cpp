// A press on home to the redrawn screen, in the running app: orvio-tv's start-up with the services in this process,
// on the virtual clock, a linked device, the account holder's home loaded. Each measured press is what the terminal
// host does for a key: the press delivered to the window, the main loop run until idle, and the screen described.
// The background work a press starts (artwork loads over loopback) is settled after the measured part. Directions
// alternate (right along the live rail and back, down a rail, the same there, and back up) so that focus moves and the
// screen changes on every press. Counters: p95_us and max_us; target: 2 ms at the 95th percentile over 1,000 presses.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "AppInProcess.h"
#include "Percentiles.h"

namespace {

using HomeClock = std::chrono::steady_clock;

/// A walk that always moves focus: two cards right along the live rail and back, down to the next rail, the same
/// there, and up again.
constexpr std::array<ui::PressType, 10> kHomeWalk{
    ui::PressType::rightArrow, ui::PressType::rightArrow, ui::PressType::leftArrow,  ui::PressType::leftArrow,
    ui::PressType::downArrow,  ui::PressType::rightArrow, ui::PressType::rightArrow, ui::PressType::leftArrow,
    ui::PressType::leftArrow,  ui::PressType::upArrow};

/// From the tab bar through the hero, Continue Watching and the watchlist to the live rail, where the walk starts.
constexpr int kHomeDownsToLiveRail = 4;

const char* homePressName(ui::PressType press) {
    switch (press) {
        case ui::PressType::upArrow:
            return "up";
        case ui::PressType::downArrow:
            return "down";
        case ui::PressType::leftArrow:
            return "left";
        case ui::PressType::rightArrow:
            return "right";
        default:
            return "other";
    }
}

/// The focused view's line of a description ("* ..."), trimmed.
std::string homeFocusedLine(const std::string& screen) {
    const auto at = screen.find("* ");
    if (at == std::string::npos) return "(nothing focused)";
    const auto end = screen.find('\n', at);
    return screen.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool homeOnScreen() {
    const auto screen = benchsupport::appScreen();
    return screen.find("@JEXHomeViewController") != std::string::npos &&
           screen.find("JEXCardCollectionCell") != std::string::npos;
}

void BM_PressOnHomeToRedrawnScreen(benchmark::State& state) {
    auto window = benchsupport::appWindow();
    if (!window || !homeOnScreen()) {
        state.SkipWithError("home is not on the screen");
        return;
    }
    auto& loop = dispatch::RunLoop::main();
    for (int i = 0; i < kHomeDownsToLiveRail; ++i) {
        benchsupport::pressOnce(*window, ui::PressType::downArrow);
        benchsupport::settleApp();
    }
    if (benchsupport::appScreen().find("* JEXLiveCardCell [0,0]") == std::string::npos) {
        state.SkipWithError("the walk does not start on the live rail's first card");
        return;
    }
    std::string shown = benchsupport::appScreen();
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t step = 0;
    int unchanged = 0;
    std::string firstUnchanged;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ui::PressType press = kHomeWalk[step++ % kHomeWalk.size()];
        const auto start = HomeClock::now();
        benchsupport::pressOnce(*window, press);
        loop.runUntilIdle();
        std::string redrawn = ui::describe(*window);
        const double elapsed = std::chrono::duration<double>(HomeClock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        bytes += redrawn.size();
        if (redrawn == shown && ++unchanged == 1)
            firstUnchanged = "press " + std::to_string(step) + " (" + homePressName(press) +
                             ") left the screen unchanged, focus on: " + homeFocusedLine(redrawn);
        benchsupport::settleApp();  // the artwork the press asked for, outside the measured part
        shown = benchsupport::appScreen();
    }
    if (!homeOnScreen()) state.SkipWithError("the walk left home");
    // Every press moves focus: a press that leaves the screen as it was did not measure a redraw.
    if (unchanged > 0) state.SkipWithError(firstUnchanged.c_str());
    state.counters["unchanged"] = unchanged;
    state.counters["screen_bytes"] = static_cast<double>(bytes) / static_cast<double>(micros.size());
    reportP95(state, micros);
}
BENCHMARK(BM_PressOnHomeToRedrawnScreen)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarksOnHome(argc, argv, benchsupport::AppClock::virtualTime, homeOnScreen);
}
