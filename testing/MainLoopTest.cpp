/*
 * Runs a test's main loop on the test thread under a virtual clock. SetUp installs a fresh clock
 * at a fixed date; TearDown settles leftover work before a real clock takes its place. The helpers
 * hand over to the dispatch library, with limits in real time because virtual time may stand
 * still.
 */
#include "testing/MainLoopTest.h"

#include "dispatch/Activity.h"
#include "dispatch/RunLoop.h"

namespace testing_support {

void MainLoopTest::SetUp() {
    dispatch::RunLoop::main().bindToCurrentThread();
    clock_ = std::make_shared<dispatch::VirtualClock>(dispatch::Date(kStartSeconds));
    dispatch::installClock(clock_);
    dispatch::expireTimedWaitsAtOnce(false);
    dispatch::setTimedWaitRealGuard(std::chrono::milliseconds(2000));
    dispatch::setSettleFailureHandler(
        [](const std::string& description) { ADD_FAILURE() << "settle() gave up: " << description; });
}

void MainLoopTest::TearDown() {
    // Let work of this test finish before the next test installs its own clock.
    dispatch::settle(kRunUntilLimit);
    dispatch::RunLoop::main().runUntilIdle();
    dispatch::installClock(std::make_shared<dispatch::RealClock>());
}

void MainLoopTest::advance(double seconds) {
    clock_->advance(seconds);
}

bool MainLoopTest::settle() {
    return dispatch::settle(kRunUntilLimit);
}

bool MainLoopTest::settleHolding(std::size_t held) {
    // The object must keep its name: an unnamed temporary would be destroyed at the semicolon,
    // before settle runs.
    const dispatch::ExpectHeldRequests expected(held);
    return dispatch::settle(kRunUntilLimit);
}

bool MainLoopTest::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds realLimit) {
    return runMainLoopUntil(condition, realLimit);
}

bool runMainLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds realLimit) {
    return dispatch::RunLoop::main().runUntil(condition, realLimit);
}

}  // namespace testing_support
