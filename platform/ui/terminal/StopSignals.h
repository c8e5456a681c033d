#pragma once
// SIGINT and SIGTERM asking the app to quit: they end the main loop (`Application::terminate`), so that the run ends
// as it does on `q` (the terminal given back, the services stopped and their state written). Each one is counted,
// the first and every later one: a Ctrl-C while the quit waits for something (once the terminal is back, Ctrl-C is
// SIGINT again) is the viewer asking again, which the one waiting reads in `received()`.
//
//   ui::StopSignals signals;  // first in main, before any thread starts: the signals are blocked in every thread
//   ...
//   signals.start();          // from here on one thread waits for them
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace ui {

class StopSignals {
public:
    /// Blocks SIGINT and SIGTERM (and SIGUSR1, which ends the wait) in this thread and the threads it starts later.
    StopSignals();
    /// Ends the wait (the signals stay blocked).
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Starts the thread that waits: each SIGINT or SIGTERM ends the main loop (if it turns) and is counted.
    void start();
    /// The SIGINTs and SIGTERMs received so far. Safe from any thread.
    std::uint64_t received() const { return received_.load(); }

private:
    sigset_t set_{};
    std::atomic<std::uint64_t> received_{0};
    std::thread thread_;
};

}  // namespace ui
