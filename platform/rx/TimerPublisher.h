#pragma once
// A repeating timer on the main loop as a publisher, connected automatically: the timer starts with the first
// subscription (first tick one interval later, then every interval) and stops when the last subscriber
// cancels. Each tick carries dispatch::now(). Subscribers of the same publisher share its ticks; subscribe and
// cancel on the main thread.
#include "dispatch/Date.h"
#include "rx/Publisher.h"

namespace rx {

class TimerPublisher {
public:
    static Publisher<dispatch::Date, Never> every(double interval);
};

}  // namespace rx
