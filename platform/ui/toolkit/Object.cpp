/*
 * Passes the main-thread check on to the dispatch library.
 */
#include "ui/toolkit/Object.h"

#include "dispatch/Queue.h"

namespace ui {

void detail::requireMainThread(const char* what) {
    dispatch::assertMainThread(what);
}

}  // namespace ui
