#pragma once
// A fixture that runs the main loop on a virtual clock: each test starts with a fresh VirtualClock installed, the
// test thread bound as the main thread, and settle() failures reported as test failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "dispatch/Clock.h"
#include "dispatch/Date.h"

namespace testing_support {

/// How long (real time) runUntil and settle wait before they give up. It only matters when the awaited thing never
/// happens, so it is generous: a loaded machine (sanitizers, two cores, TLS handshakes with the local services)
/// must not fail a test that is merely slow.
inline constexpr std::chrono::milliseconds kRunUntilLimit{30000};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Moves the virtual clock forward, firing due timers and delayed work in order (no sleeping).
    void advance(double seconds);
    /// Drains the main queue and waits for background work (see dispatch::settle), as long as runUntil would.
    /// Every request in flight must end: a test whose server holds requests on purpose says how many with
    /// settleHolding, or with a dispatch::ExpectHeldRequests scope around advance() and settle().
    bool settle();
    /// Settles while up to `held` requests stay unanswered at their server on purpose (a held fault rule).
    bool settleHolding(std::size_t held);
    /// Runs the main loop until `condition` holds or `realLimit` real time passes; false on time-out.
    bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds realLimit = kRunUntilLimit);

    dispatch::VirtualClock& clock() { return *clock_; }
    dispatch::Date now() const { return clock_->now(); }

    /// The date the clock starts at: 2023-11-14T22:13:20Z.
    static constexpr double kStartSeconds = 1'700'000'000.0;

private:
    std::shared_ptr<dispatch::VirtualClock> clock_;
};

/// Free form of runUntil for code without the fixture.
bool runMainLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds realLimit = kRunUntilLimit);

}  // namespace testing_support
