#pragma once
// SIGINT and SIGTERM asking the app to quit: they end the main loop (`Application::terminate`), so that the run ends
// as it does on `q` (the terminal given back, the services stopped and their state written).
//
//   ui::StopSignals signals;  // first in main, before any thread starts: the signals are blocked in every thread
//   ...
//   signals.start();          // from here on one thread waits for them
#include <signal.h>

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

    /// Starts the thread that waits: the first SIGINT or SIGTERM ends the main loop.
    void start();

private:
    sigset_t set_{};
    std::thread thread_;
};

}  // namespace ui
