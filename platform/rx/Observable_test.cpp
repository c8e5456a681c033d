/*
 * Checks who is called back, with which values and on which thread, when an observable property is
 * set. Callbacks run inside set(), so the tests can compare results right after it without
 * waiting.
 */
#include "rx/Observable.h"

#include <gtest/gtest.h>

#include <thread>

#include "rx/TestSubscriber.h"

namespace {

enum class Status { unknown, readyToPlay, failed };

TEST(Observable, ObserveWithAndWithoutTheInitialValue) {
    rx::Observable<Status> status(Status::unknown);
    std::vector<Status> initialAndNew;
    std::vector<Status> newOnly;
    auto a = status.observe([&](Status s) { initialAndNew.push_back(s); }, true);
    auto b = status.observe([&](Status s) { newOnly.push_back(s); }, false);
    status.set(Status::readyToPlay);
    status.set(Status::readyToPlay);  // every assignment, equal ones too
    // The replayed `unknown` plus two assignments make three entries; in `newOnly` dropFirst
    // swallowed the replay, leaving two.
    EXPECT_EQ(initialAndNew, (std::vector<Status>{Status::unknown, Status::readyToPlay, Status::readyToPlay}));
    EXPECT_EQ(newOnly, (std::vector<Status>{Status::readyToPlay, Status::readyToPlay}));
    a.cancel();
    status.set(Status::failed);
    EXPECT_EQ(initialAndNew.size(), 3u);
    EXPECT_EQ(status.get(), Status::failed);
}

TEST(Observable, CallbackRunsOnTheSettingThreadAndPublisherStartsWithTheCurrentValue) {
    rx::Observable<double> rate(0);
    std::thread::id callbackThread;
    auto sub = rate.observe([&](double) { callbackThread = std::this_thread::get_id(); }, false);
    std::thread::id setter;
    std::thread t([&] {
        setter = std::this_thread::get_id();
        rate.set(1);
    });
    // The join must precede the comparison: both thread ids are plain variables written on `t`.
    t.join();
    EXPECT_EQ(callbackThread, setter);

    rx::TestSubscriber<double> published(rate.publisher());
    rate.set(2);
    // The thread above left the property at 1, so the replay is 1 and not the initial 0.
    EXPECT_EQ(published.values(), (std::vector<double>{1, 2}));
}

}  // namespace
