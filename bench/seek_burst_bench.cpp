// Memory and sockets of a burst of seeks in the player, in the running app: orvio-tv's start-up with the services in
// this process, on the virtual clock, a linked device, the account holder's home loaded. From home, down to the
// watchlist's show (Harbour Lights), its main button plays Series 3 Episode 1; after 5 seconds of play 86 Right then
// 300 Left arrive in one burst (a paste, a stuck key: no pause between them), each a seek whose analytics events go
// to every collector; then the screen settles, and Menu closes the player.
// Counters: start_rss (MiB, on home), peak_rss (the highest resident set from home on, the kernel's high-water mark
// reset on home), settled_rss (the player on screen, 10 seconds after the burst, settled), closed_rss (the show page
// again, settled), most_sockets (the most sockets the process held at once during the burst and its settling, the
// services' ends included). Target: peak_rss, settled_rss and closed_rss at most 100 MiB.
//
// BM_SeekPasteInThePlayer/<arrows>: a deep link plays one of its episodes (Series 3 Episode 2 for 0 arrows, Episode 3
// for 1,600, Episode 4 for 10,000); after a minute of play, four times a sixteenth of the arrows Right then three
// sixteenths Left in one paste (100 and 300 for 1,600; none for 0: the same path without it), then 30 Right (the
// playhead near 5:00, on every path); a second later, Menu; then back_to_resume_ms, the real time from Menu until the
// show page's main button offers to resume (from the paste to then, the virtual clock follows real time, so the app's
// timers and animations run at a viewer's pace); then 10 seconds settled. Counters: start_rss, peak_rss, closed_rss
// (settled on the show page), and peak_over_start and kept (closed_rss less start_rss), MiB. Run after each other in
// one process (the pastes after the path without one), each paste's peak_rss is at most 100 MiB, its peak_over_start
// and kept each at most 8 MiB over those of the path without it, and back_to_resume_ms at most 1,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "AppInProcess.h"
#include "ProcessMemory.h"
#include "dispatch/RunLoop.h"
#include "foundation/URL.h"

namespace {

/// The process's open sockets.
int openSockets() {
    int sockets = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(entry.path(), linkError);
        if (!linkError && target.native().rfind("socket:", 0) == 0) ++sockets;
    }
    return sockets;
}

/// Counts the process's sockets every few milliseconds on a thread of its own, while it lives.
class SocketWatch {
public:
    SocketWatch()
        : thread_([this] {
              while (!stop_.load()) {
                  most_.store(std::max(most_.load(), openSockets()));
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~SocketWatch() {
        stop_.store(true);
        thread_.join();
    }
    int most() const { return most_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> most_{0};
    std::thread thread_;
};

class Player {
public:
    explicit Player(benchmark::State& state) : state_(state) {}

    void press(ui::PressType type, int count = 1, double seconds = 0.5) {
        for (int i = 0; i < count; ++i) {
            auto window = benchsupport::appWindow();
            if (!window) return;
            benchsupport::pressOnce(*window, type);
            benchsupport::settleApp();
        }
        wait(seconds);
    }
    /// Presses without letting anything run between them.
    void burst(ui::PressType type, int count) {
        auto window = benchsupport::appWindow();
        if (!window) return;
        for (int i = 0; i < count; ++i) benchsupport::pressOnce(*window, type);
    }
    void wait(double seconds) {
        for (double passed = 0; passed < seconds; passed += 1) {
            benchsupport::letTimePass(std::min(1.0, seconds - passed));
            benchsupport::settleApp();
        }
    }
    /// False (and the benchmark failed) when the screen lacks `text`.
    bool expect(const std::string& text) {
        if (benchsupport::appScreen().find(text) != std::string::npos) return true;
        state_.SkipWithError(("the journey lost its way: no " + text + " on the screen").c_str());
        return false;
    }

private:
    benchmark::State& state_;
};

/// The app settled and the resident set's high-water mark reset: the resident set now, or none when the mark
/// cannot be reset (the benchmark failed).
std::optional<double> startMeasuring(benchmark::State& state) {
    benchsupport::settleApp();
    const double start = benchsupport::statusMiB("VmRSS");
    if (!benchsupport::resetPeakRss()) {
        state.SkipWithError("the resident set's high-water mark cannot be reset");
        return std::nullopt;
    }
    return start;
}

void BM_SeekBurstInThePlayer(benchmark::State& state) {
    for (auto _ : state) {
        Player player(state);
        const auto measured = startMeasuring(state);
        if (!measured) return;
        const double start = *measured;
        player.press(ui::PressType::downArrow, 3);
        if (!player.expect("VELTextStyledLabel \"Watchlist\"")) return;
        player.press(ui::PressType::select, 1, 3);
        if (!player.expect("@JEXShowViewController")) return;
        if (!player.expect("* JEXCaptionButtonView label=\"Watch Series 3 Episode 1,")) return;
        player.press(ui::PressType::select, 1, 5);
        if (!player.expect("@JEXPlayerViewController")) return;
        int mostSockets = 0;
        {
            const SocketWatch sockets;
            player.burst(ui::PressType::rightArrow, 86);
            player.burst(ui::PressType::leftArrow, 300);
            benchsupport::settleApp();
            player.wait(10);
            mostSockets = sockets.most();
        }
        if (!player.expect("@JEXPlayerViewController")) return;
        const double settled = benchsupport::statusMiB("VmRSS");
        player.press(ui::PressType::menu, 1, 2);
        if (!player.expect("@JEXShowViewController")) return;
        if (!player.expect("Series 3 Episode 1")) return;
        state.counters["start_rss_MiB"] = start;
        state.counters["peak_rss_MiB"] = benchsupport::statusMiB("VmHWM");
        state.counters["settled_rss_MiB"] = settled;
        state.counters["closed_rss_MiB"] = benchsupport::statusMiB("VmRSS");
        state.counters["most_sockets"] = mostSockets;
    }
}
// One burst: a second would meet the first one's progress (a resume prompt).
BENCHMARK(BM_SeekBurstInThePlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The line of the focused view in the screen's description.
std::string focusedLine() {
    const auto screen = benchsupport::appScreen();
    const auto mark = screen.find("* ");
    if (mark == std::string::npos) return {};
    return screen.substr(mark, screen.find('\n', mark) - mark);
}

/// Turns the main loop, the virtual clock moving as real time passes (its timers and animations at a viewer's
/// pace), until `condition` holds or `limit` has passed.
void inRealTime(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto& loop = dispatch::RunLoop::main();
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!condition() && std::chrono::steady_clock::now() - start < limit) {
        loop.runUntil(condition, std::chrono::milliseconds(5));
        const auto now = std::chrono::steady_clock::now();
        benchsupport::letTimePass(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}

/// The show page's main button once it offers to resume an episode of Series 3.
bool offersResume() {
    return benchsupport::appScreen().find("JEXCaptionButtonView label=\"Resume Series 3 Episode ") != std::string::npos;
}

void BM_SeekPasteInThePlayer(benchmark::State& state) {
    const auto arrows = static_cast<int>(state.range(0));
    // An episode of its own for each run, so that neither meets the other's progress.
    const std::string episode = arrows == 0 ? "HRBL0302" : arrows <= 1600 ? "HRBL0303" : "HRBL0304";
    for (auto _ : state) {
        Player player(state);
        const auto measured = startMeasuring(state);
        if (!measured) return;
        const double start = *measured;
        // From the show page (a show page that a deep link opens over home does not ask for the progress again
        // when its player closes): on home, down to the watchlist's show first.
        if (benchsupport::appScreen().find("@JEXShowViewController") == std::string::npos) {
            player.press(ui::PressType::downArrow, 3);
            if (!player.expect("VELTextStyledLabel \"Watchlist\"")) return;
            player.press(ui::PressType::select, 1, 3);
            if (!player.expect("@JEXShowViewController")) return;
        }
        // As the system opens a link: the app in the background, the link, back to the foreground.
        const auto link = foundation::URL::parse("orvio://show/harbour-lights/video/" + episode + "?play=1");
        auto& application = ui::Application::shared();
        application.enterBackground();
        const bool opened = link && application.openURLFromSystem(*link);
        application.enterForeground();
        if (!opened) {
            state.SkipWithError("the deep link did not open");
            return;
        }
        benchsupport::settleApp();
        // Back from the background a linked device may ask who is watching first: the account holder again.
        for (int step = 0; step < 6 && benchsupport::appScreen().find("Who's watching") != std::string::npos; ++step) {
            if (focusedLine().find("Alex") != std::string::npos) {
                player.press(ui::PressType::select, 1, 3);
            } else {
                player.press(ui::PressType::downArrow);
            }
        }
        // A minute of play first: the episode has a place to resume from on both paths.
        player.wait(65);
        if (!player.expect("@JEXPlayerViewController")) return;
        for (int round = 0; round < 4; ++round) {
            player.burst(ui::PressType::rightArrow, arrows / 16);
            player.burst(ui::PressType::leftArrow, arrows * 3 / 16);
        }
        // Then, on both paths, 30 Right in one go: the playhead at 5:00 or so, a place worth keeping.
        player.burst(ui::PressType::rightArrow, 30);
        // A second later (the analytics of the paste still going), Menu.
        const auto second = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        inRealTime([&] { return std::chrono::steady_clock::now() >= second; }, std::chrono::seconds(2));
        auto window = benchsupport::appWindow();
        if (!window) return;
        const auto pressed = std::chrono::steady_clock::now();
        benchsupport::pressOnce(*window, ui::PressType::menu);
        inRealTime(offersResume, std::chrono::seconds(60));
        const double backToResume =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
        if (!player.expect("@JEXShowViewController")) return;
        if (!player.expect("JEXCaptionButtonView label=\"Resume Series 3 Episode ")) return;
        benchsupport::settleApp();
        player.wait(10);
        const double closed = benchsupport::statusMiB("VmRSS");
        const double peak = benchsupport::statusMiB("VmHWM");
        state.counters["start_rss_MiB"] = start;
        state.counters["peak_rss_MiB"] = peak;
        state.counters["closed_rss_MiB"] = closed;
        state.counters["peak_over_start_MiB"] = peak - start;
        state.counters["kept_MiB"] = closed - start;
        state.counters["back_to_resume_ms"] = backToResume;
    }
}
// The path without the paste first, then the pastes, each once, in this order.
BENCHMARK(BM_SeekPasteInThePlayer)->Arg(0)->Arg(1600)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarksOnHome(argc, argv, benchsupport::AppClock::virtualTime,
                                             benchsupport::homeWithCardsShown);
}
