// Memory and sockets of a burst of seeks in the player, in the running app: orvio-tv's start-up with the services in
// this process, on the virtual clock, a linked device, the account holder's home loaded. From home, down to the
// watchlist's show (Harbour Lights), its main button plays Series 3 Episode 1; after 5 seconds of play 86 Right then
// 300 Left arrive in one burst (a paste, a stuck key: no pause between them), each a seek whose analytics events go
// to every collector; then the screen settles, and Menu closes the player.
// Counters: start_rss (MiB, on home), peak_rss (the highest resident set from home on, the kernel's high-water mark
// reset on home), settled_rss (the player on screen, 10 seconds after the burst, settled), closed_rss (the show page
// again, settled), most_sockets (the most sockets the process held at once during the burst and its settling, the
// services' ends included). Target: peak_rss, settled_rss and closed_rss at most 100 MiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "AppInProcess.h"
#include "ProcessMemory.h"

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

void BM_SeekBurstInThePlayer(benchmark::State& state) {
    for (auto _ : state) {
        Player player(state);
        benchsupport::settleApp();
        const double start = benchsupport::statusMiB("VmRSS");
        if (!benchsupport::resetPeakRss()) {
            state.SkipWithError("the resident set's high-water mark cannot be reset");
            return;
        }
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

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarksOnHome(argc, argv, benchsupport::AppClock::virtualTime,
                                             benchsupport::homeWithCardsShown);
}
