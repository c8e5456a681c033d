#include "rest-kit/Core/NetworkActivityCounter.h"

#include <atomic>

#include "dispatch/Queue.h"

namespace restkit {

namespace {
// Written only on the main queue; atomic so that a reader on another thread reads a whole value.
std::atomic<std::int64_t> counter{0};
}  // namespace

void NetworkActivityCounter::increase() {
    dispatch::Queue::main().async([] { counter.fetch_add(1); });
}

void NetworkActivityCounter::decrease() {
    dispatch::Queue::main().async([] { counter.fetch_sub(1); });
}

std::int64_t NetworkActivityCounter::current() {
    return counter.load();
}

}  // namespace restkit
