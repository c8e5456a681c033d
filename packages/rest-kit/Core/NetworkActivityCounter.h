#pragma once
// The number of requests in flight, changed only on the main queue (each change is posted there).
#include <cstdint>

namespace restkit {

struct NetworkActivityCounter {
    static void increase();
    static void decrease();
    /// The count as the main queue last left it (for an activity indicator and for tests).
    static std::int64_t current();
};

}  // namespace restkit
