// Memory of the watching journey with the picture on the terminal (the `p` key), in the running app: orvio-tv's
// start-up with the services in this process, on the virtual clock, a linked device, the account holder's home
// loaded. From home, as watch.journey goes: down to the watchlist's show, its series selector, Series 1, its first
// episode played for 61 virtual seconds, Menu back to the show and home. After every press and every few seconds of
// play the window is drawn as the terminal shows it (120x40 cells of block symbols, ui::windowPicture), as the
// interactive host draws each screen while the picture is on.
// Counters (MiB): start_rss (on home, its picture drawn), peak_rss (the highest resident set during the journey,
// the kernel's high-water mark reset at the start), after_rss (home again, settled, its picture drawn) and
// after_minus_start. Targets: peak_rss at most 100 MiB; after_rss within 20 MiB of start_rss.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "AppInProcess.h"
#include "ProcessMemory.h"
#include "ui/terminal/TerminalPicture.h"

namespace {

class PictureJourney {
public:
    explicit PictureJourney(benchmark::State& state) : state_(state) {}

    /// The window as the terminal shows it with the picture on.
    void draw() {
        auto window = benchsupport::appWindow();
        if (!window) return;
        const std::string drawn = ui::windowPicture(*window, ui::PictureArea{120, 39, 0, 0}, ui::PictureMode::symbols);
        benchmark::DoNotOptimize(drawn.data());
        ++pictures_;
    }
    void press(ui::PressType type, int count = 1, double seconds = 0.5) {
        for (int i = 0; i < count; ++i) {
            auto window = benchsupport::appWindow();
            if (!window) return;
            benchsupport::pressOnce(*window, type);
            benchsupport::settleApp();
            draw();
        }
        wait(seconds);
    }
    /// Lets time pass, a picture a second (a player's picture moves).
    void wait(double seconds) {
        for (double passed = 0; passed < seconds; passed += 1) {
            benchsupport::letTimePass(std::min(1.0, seconds - passed));
            benchsupport::settleApp();
            draw();
        }
    }
    /// False (and the benchmark failed) when the screen lacks `text`.
    bool expect(const std::string& text) {
        if (benchsupport::appScreen().find(text) != std::string::npos) return true;
        state_.SkipWithError(("the journey lost its way: no " + text + " on the screen").c_str());
        return false;
    }
    int pictures() const { return pictures_; }

private:
    benchmark::State& state_;
    int pictures_ = 0;
};

void BM_WatchJourneyWithPictures(benchmark::State& state) {
    for (auto _ : state) {
        PictureJourney journey(state);
        journey.draw();
        benchsupport::settleApp();
        const double start = benchsupport::statusMiB("VmRSS");
        if (!benchsupport::resetPeakRss()) {
            state.SkipWithError("the resident set's high-water mark cannot be reset");
            return;
        }
        journey.press(ui::PressType::downArrow, 3);
        if (!journey.expect("VELTextStyledLabel \"Watchlist\"")) return;
        journey.press(ui::PressType::select, 1, 3);
        if (!journey.expect("@JEXShowViewController")) return;
        journey.press(ui::PressType::rightArrow);
        journey.press(ui::PressType::select, 1, 2);
        if (!journey.expect("@JEXSeriesSelectorViewController")) return;
        journey.press(ui::PressType::select, 1, 3);
        journey.press(ui::PressType::downArrow);
        journey.press(ui::PressType::select, 1, 3);
        if (!journey.expect("@JEXPlayerViewController")) return;
        journey.wait(61);
        journey.press(ui::PressType::menu, 1, 1);
        if (!journey.expect("@JEXShowViewController")) return;
        journey.press(ui::PressType::menu, 1, 2);
        if (!journey.expect("@JEXHomeViewController")) return;
        const double peak = benchsupport::statusMiB("VmHWM");
        const double after = benchsupport::statusMiB("VmRSS");
        state.counters["start_rss_MiB"] = start;
        state.counters["peak_rss_MiB"] = peak;
        state.counters["after_rss_MiB"] = after;
        state.counters["after_minus_start_MiB"] = after - start;
        state.counters["pictures"] = journey.pictures();
    }
}
// One journey: a second would meet the first one's progress (a resume prompt) and a warm cache.
BENCHMARK(BM_WatchJourneyWithPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarksOnHome(argc, argv, benchsupport::AppClock::virtualTime,
                                             benchsupport::homeWithCardsShown);
}
