/*
 * Reads the installed clock, so dates follow virtual time whenever a virtual clock is installed.
 */
#include "dispatch/Date.h"

#include "dispatch/Clock.h"

namespace dispatch {

Date Date::now() {
    return dispatch::now();
}

double Date::timeIntervalSinceNow() const {
    return seconds_ - dispatch::now().timeIntervalSince1970();
}

}  // namespace dispatch
