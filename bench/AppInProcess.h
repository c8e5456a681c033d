#pragma once
// For the benchmarks of the running app in their own process: the app started as orvio-tv starts it (AppLaunch,
// the stand-in services in this process) on a data directory already linked, the account holder's profile picked,
// home on the screen; then the benchmarks run inside the app's host, on its main thread, with the app live.
//
//   int main(int argc, char** argv) { return benchsupport::runBenchmarksOnHome(argc, argv, clock); }
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "AppLaunch.h"
#include "ChildProcess.h"
#include "FailingRuns.h"
#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "foundation/ProcessInfo.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Responder.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace benchsupport {

enum class AppClock { virtualTime, realTime };

/// Runs `body` as the app's host, after the launch, on the chosen clock.
class BenchHost final : public ui::ApplicationHost {
public:
    BenchHost(AppClock clock, std::function<int()> body) : clock_(clock), body_(std::move(body)) {}
    ~BenchHost() override {
        if (previous_) dispatch::installClock(previous_);
    }
    void prepare() override {
        if (clock_ == AppClock::virtualTime) {
            previous_ = dispatch::currentClock();
            dispatch::installClock(std::make_shared<dispatch::VirtualClock>());
        }
    }
    int run(ui::Application&) override { return body_(); }

private:
    AppClock clock_;
    std::function<int()> body_;
    std::shared_ptr<dispatch::Clock> previous_;
};

/// What a script's line waits for first: the background work ended, then the main loop idle.
inline void settleApp() {
    dispatch::settle(std::chrono::milliseconds(60000));
    dispatch::RunLoop::main().runUntilIdle();
}

inline std::shared_ptr<ui::Window> appWindow() {
    return ui::Application::shared().keyWindow();
}

inline std::string appScreen() {
    auto window = appWindow();
    return window ? ui::describe(*window) : std::string();
}

/// Home on the screen with its rails' cards made (what the app benchmarks wait for before they start).
inline bool homeWithCardsShown() {
    const auto screen = appScreen();
    return screen.find("@JEXHomeViewController") != std::string::npos &&
           screen.find("JEXCardCollectionCell") != std::string::npos;
}

inline void pressOnce(ui::Window& window, ui::PressType type) {
    window.sendPress({type, ui::PressPhase::began});
    window.sendPress({type, ui::PressPhase::ended});
}

/// Lets `seconds` pass: the virtual clock advances, the real one is waited for with the main loop running.
inline void letTimePass(double seconds) {
    if (auto clock = dispatch::virtualClock()) {
        clock->advance(seconds);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    dispatch::RunLoop::main().runUntil([&] { return std::chrono::steady_clock::now() >= until; },
                                       std::chrono::milliseconds(static_cast<long long>(seconds * 1000) + 1000));
}

/// The first controller of type `T` in the window's controller tree (children, then presented ones), or null.
template <class T>
std::shared_ptr<T> findController(const std::shared_ptr<ui::ViewController>& from) {
    if (!from) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(from)) return found;
    for (const auto& child : from->children()) {
        if (auto found = findController<T>(child)) return found;
    }
    return findController<T>(from->presentedViewController());
}

/// The app the benchmarks run in, while they run.
inline orvio::AppLaunch* runningApp = nullptr;

/// Starts the app on a freshly linked data directory (made by `orvio-tv`, the executable CMake names), picks the
/// account holder's profile and waits for home (`homeShown` says when it is there, loaded), then runs the
/// benchmarks named on the command line inside the app. Answers the exit status (1 when a benchmark failed).
inline int runBenchmarksOnHome(int argc, char** argv, AppClock clock, const std::function<bool()>& homeShown) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    ScratchDir work("orvio-bench-home");
    if (!work.ok()) {
        std::fprintf(stderr, "cannot make a scratch directory\n");
        return 1;
    }
    const auto dataDir = work.path() / "data";
    if (auto failed = prepareLinkedDataDir(ORVIO_TV_EXECUTABLE, dataDir, work.path())) {
        std::fprintf(stderr, "%s\n", failed->c_str());
        return 1;
    }
    foundation::ProcessInfo::processInfo()->setArguments({argv[0], "--data-dir", dataDir.string()});
    auto launch = orvio::AppLaunch::start({});
    if (!launch) {
        std::fprintf(stderr, "the app did not start: %s\n", launch.error().message.c_str());
        return 1;
    }
    BenchHost host(clock, [&] {
        settleApp();
        auto window = appWindow();
        if (!window || appScreen().find("Who's watching") == std::string::npos) {
            std::fprintf(stderr, "the profile picker is not the first screen:\n%s", appScreen().c_str());
            return 1;
        }
        // The account holder, as a viewer picks it.
        pressOnce(*window, ui::PressType::downArrow);
        settleApp();
        pressOnce(*window, ui::PressType::select);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!homeShown() && std::chrono::steady_clock::now() < deadline) letTimePass(0.25);
        settleApp();
        if (!homeShown()) {
            std::fprintf(stderr, "home did not load:\n%s", appScreen().c_str());
            return 1;
        }
        runningApp = (*launch).get();
        const int status = runBenchmarksCountingErrors();
        runningApp = nullptr;
        settleApp();
        return status;
    });
    return (*launch)->run(host, {});
}

}  // namespace benchsupport
