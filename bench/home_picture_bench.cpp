// The home screen as a picture, in the running app (orvio-tv's start-up with the services in this process, on the
// virtual clock, a linked device, the account holder's home loaded): the window rendered at 1920x1080
// (ui/render/Render.h), and that picture drawn for a terminal of 80x24 and of 200x60 cells as coloured block symbols
// (ui/terminal/TerminalPicture.h, libchafa; the status line keeps the last row). Counters: median_ms and slowest_ms.
// Targets: the render 16 ms at the median (one television frame), each terminal picture 16 ms more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AppInProcess.h"
#include "ui/render/Render.h"
#include "ui/terminal/TerminalPicture.h"

namespace {

using PictureClock = std::chrono::steady_clock;

bool homePictureReady() {
    const auto screen = benchsupport::appScreen();
    return screen.find("@JEXHomeViewController") != std::string::npos &&
           screen.find("JEXCardCollectionCell") != std::string::npos;
}

void reportMedian(benchmark::State& state, std::vector<double>& millis) {
    if (millis.empty()) return;
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["slowest_ms"] = millis.back();
}

void BM_RenderHomeAt1080p(benchmark::State& state) {
    auto window = benchsupport::appWindow();
    if (!window || !homePictureReady()) {
        state.SkipWithError("home is not on the screen");
        return;
    }
    std::vector<double> millis;
    bool blank = false;
    ui::Bitmap picture;  // one picture a frame, as the terminal's drawing keeps it
    for (auto _ : state) {
        const auto start = PictureClock::now();
        ui::renderWindow(*window, picture, ui::kSnapshotWidth, ui::kSnapshotHeight);
        const double elapsed = std::chrono::duration<double>(PictureClock::now() - start).count();
        state.SetIterationTime(elapsed);
        millis.push_back(elapsed * 1e3);
        blank = blank || ui::isOneColour(picture);
    }
    if (blank) state.SkipWithError("the picture of home is one colour");
    reportMedian(state, millis);
}
BENCHMARK(BM_RenderHomeAt1080p)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_HomePictureOnTerminal(benchmark::State& state) {
    auto window = benchsupport::appWindow();
    if (!window || !homePictureReady()) {
        state.SkipWithError("home is not on the screen");
        return;
    }
    const ui::Bitmap picture = ui::renderWindow(*window, ui::kSnapshotWidth, ui::kSnapshotHeight);
    const ui::PictureArea area{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)) - 1, 0, 0};
    std::vector<double> millis;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = PictureClock::now();
        const std::string drawn = ui::terminalPicture(picture, area, ui::PictureMode::symbols);
        const double elapsed = std::chrono::duration<double>(PictureClock::now() - start).count();
        state.SetIterationTime(elapsed);
        millis.push_back(elapsed * 1e3);
        bytes = drawn.size();
    }
    if (bytes == 0) state.SkipWithError("nothing was drawn");
    state.counters["bytes"] = static_cast<double>(bytes);
    reportMedian(state, millis);
}
BENCHMARK(BM_HomePictureOnTerminal)
    ->Args({80, 24})
    ->Args({200, 60})
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarksOnHome(argc, argv, benchsupport::AppClock::virtualTime, homePictureReady);
}
