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
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

Capture::Capture() : state_(new State) {
    State* state = state_;
    previous_ = setSink([state](std::string_view line) {
        std::lock_guard lock(state->mutex);
        state->lines.emplace_back(line);
    });
}

Capture::~Capture() {
    setSink(std::move(previous_));
    delete state_;
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

}  // namespace foundation::console
