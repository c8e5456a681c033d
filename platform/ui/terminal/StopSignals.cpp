#include "ui/terminal/StopSignals.h"

#include <pthread.h>

#include "dispatch/Queue.h"
#include "ui/toolkit/Application.h"

namespace ui {

StopSignals::StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

void StopSignals::start() {
    thread_ = std::thread([this] {
        for (;;) {
            int received = 0;
            if (sigwait(&set_, &received) != 0) continue;
            if (received == SIGUSR1) return;  // the app ended
            received_.fetch_add(1);
            // Also a turn of the main loop, which wakes a wait that reads the count.
            dispatch::Queue::main().async([] { Application::shared().terminate(); });
        }
    });
}

StopSignals::~StopSignals() {
    if (thread_.joinable()) {
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }
}

}  // namespace ui
