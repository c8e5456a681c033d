#include "foundation/Console.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace foundation::console {

namespace {

// One lock orders every line and every sink change. It is recursive so that a sink that prints (or a sink that
// swaps the sink) does not deadlock. Because print holds it while a sink runs, once setSink returns the previous
// sink is no longer running anywhere.
std::recursive_mutex& consoleMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

Sink& currentSink() {
    static Sink sink;
    return sink;
}

void writeToStandardOutput(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void print(std::string_view line) {
    std::lock_guard lock(consoleMutex());
    if (const Sink& sink = currentSink()) {
        sink(line);
    } else {
        writeToStandardOutput(line);
    }
}

Sink setSink(Sink sink) {
    std::lock_guard lock(consoleMutex());
    return std::exchange(currentSink(), std::move(sink));
}

struct Capture::State {
    struct Lines {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    // The sink holds the lines weakly: if captures end out of order, a sink left installed by a capture that
    // is gone writes to standard output instead of into freed memory.
    std::shared_ptr<Lines> lines = std::make_shared<Lines>();
};

Capture::Capture() : state_(new State) {
    std::weak_ptr<State::Lines> weak = state_->lines;
    previous_ = setSink([weak](std::string_view line) {
        if (auto lines = weak.lock()) {
            std::lock_guard lock(lines->mutex);
            lines->lines.emplace_back(line);
        } else {
            writeToStandardOutput(line);
        }
    });
}

Capture::~Capture() {
    setSink(std::move(previous_));
    delete state_;
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard lock(state_->lines->mutex);
    return state_->lines->lines;
}

}  // namespace foundation::console
