/*
 * Drives events from an emitter through a notification centre to an `EventListener` and its
 * reporters, and checks who receives what, in which order and on which thread. The fixture gives
 * each test its own centre and context holder, so nothing carries over between tests. Recording
 * reporters append to one shared journal, which makes the order across reporters visible. Delivery
 * runs off the test thread, so a test emits, calls `settle()`, and only then reads the journal or
 * the last listened context.
 */
#include "analytics/Core/Bus/EventListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "dispatch/Queue.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

struct Delivery {
    std::string reporter;
    std::string event;
    ContextDict context;
    // True only if the reporter was given a queue and the call ran on it; reporters built by
    // `listenWith` have none, so it stays false for them.
    bool onListenerQueue = false;
    std::thread::id thread;
};

/// Records every delivery, in one shared log, and checks that no two deliveries overlap.
class Journal {
public:
    void enter() { maxInside_ = std::max(maxInside_.load(), ++inside_); }
    void leave() { --inside_; }
    void add(Delivery d) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(d));
    }
    // Returns a copy made under the lock, so a test can walk the entries without holding the
    // mutex.
    std::vector<Delivery> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    int maxInside() const { return maxInside_; }

private:
    mutable std::mutex mutex_;
    std::vector<Delivery> log_;
    std::atomic<int> inside_{0};
    std::atomic<int> maxInside_{0};
};

class RecordingReporter : public Reporter {
public:
    // The queue is optional because reporters are built before the listener whose queue they
    // check; `setQueue` supplies it afterwards.
    RecordingReporter(std::string name, std::shared_ptr<Journal> journal, std::optional<dispatch::Queue> queue = {})
        : name_(std::move(name)), journal_(std::move(journal)), queue_(std::move(queue)) {}
    void report(std::string_view event, const ContextDict& context) override {
        journal_->enter();
        std::this_thread::yield();  // widen the window for an overlapping delivery
        // The entry is added between `enter` and `leave`, so the append itself counts as part of
        // the delivery being timed for overlap.
        journal_->add({name_, std::string(event), context, queue_ && queue_->isCurrent(), std::this_thread::get_id()});
        journal_->leave();
    }
    bool valid(std::string_view) const override { return false; }  // never consulted by the listener
    // Call this before the first emit: `report` reads the queue on another thread without a lock.
    void setQueue(dispatch::Queue q) { queue_ = std::move(q); }

private:
    std::string name_;
    std::shared_ptr<Journal> journal_;
    std::optional<dispatch::Queue> queue_;
};

class EventBusTest : public ::testing_support::MainLoopTest {
protected:
    // Both overrides are in place before the test body runs, so a listener created there starts
    // with the test's own centre and holder.
    void SetUp() override {
        MainLoopTest::SetUp();
        centerScope_.emplace(
            foundation::NotificationCenter::overrideDefaultForTest(foundation::NotificationCenter::make()));
        holderScope_.emplace(AnalyticsLastContextHolder::overrideForTest(holder));
    }
    // Pending deliveries must finish while the overrides still stand, so `settle()` comes first;
    // the scopes then end in the reverse of the order in which they began.
    void TearDown() override {
        settle();
        holderScope_.reset();
        centerScope_.reset();
        MainLoopTest::TearDown();
    }

    // The order of the names is the registration order, and all the reporters write to the
    // fixture's journal.
    std::shared_ptr<EventListener> listenWith(const std::vector<std::string>& names) {
        std::vector<std::shared_ptr<Reporter>> reporters;
        for (const auto& n : names) reporters.push_back(std::make_shared<RecordingReporter>(n, journal));
        return EventListener::make(std::move(reporters));
    }

    static ContextDict screenContext(std::string uri) {
        return {{"EventFamilyNameKey", ContextValue::text("Screen")}, {"URI", ContextValue::text(std::move(uri))}};
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<AnalyticsLastContextHolder> holder = std::make_shared<AnalyticsLastContextHolder>();
    AnalyticsEmitter emitter;

private:
    // Optionals let the overrides begin in `SetUp` and end in `TearDown` instead of following the
    // fixture's own construction and destruction.
    std::optional<core::ScopedOverride<foundation::NotificationCenter>> centerScope_;
    std::optional<core::ScopedOverride<AnalyticsLastContextHolder>> holderScope_;
};

TEST_F(EventBusTest, EveryReporterGetsTheEventInRegistrationOrderOnTheListenerQueue) {
    auto a = std::make_shared<RecordingReporter>("A", journal);
    auto b = std::make_shared<RecordingReporter>("B", journal);
    auto c = std::make_shared<RecordingReporter>("C", journal);
    auto listener = EventListener::make({a, b, c});
    // The queue exists only once the listener is made, and it must be set before the emit below.
    for (auto& r : {a, b, c}) r->setQueue(listener->queue());
    EXPECT_EQ(listener->queue().label(), "Analytics.EventListener.Queue");
    EXPECT_EQ(listener->observedEventCount(), 70u);

    ContextDict context = screenContext("orvio://home");
    // A typed value beside the plain texts shows that a reporter can still read the object back by
    // its type.
    context.set("Referrer",
                ContextValue::typed(LinkReferrer(MediaType::Show, "7", ContentSource::Orvio, 1, "Rail", std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt)));
    emitter.emit("Screen.Viewed", context);
    // Checked before `settle()`: the emitter records the context before `emit` returns, without
    // waiting for the listener.
    EXPECT_EQ(holder->lastEmittedContext(), context);
    ASSERT_TRUE(settle());

    const auto log = journal->log();
    ASSERT_EQ(log.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Index 0, 1, 2 gives "A", "B", "C", the order in which the reporters were passed to
        // `make`.
        EXPECT_EQ(log[i].reporter, std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(log[i].event, "Screen.Viewed");
        EXPECT_EQ(log[i].context, context);
        EXPECT_TRUE(log[i].onListenerQueue);
        EXPECT_NE(log[i].thread, std::this_thread::get_id());
        // Together with the check above, this says that one event reaches all three reporters on a
        // single thread, and that it is not the test's.
        EXPECT_EQ(log[i].thread, log[0].thread);
    }
    const auto* referrer = get_as<LinkReferrer>(log[2].context, "Referrer");
    ASSERT_NE(referrer, nullptr);
    EXPECT_EQ(referrer->contentId(), "7");
    EXPECT_EQ(holder->lastListenedContext(), context);
    EXPECT_TRUE(holder->matchListenContextToEmittedContext());
}

// Four threads share one emitter. Each posts 50 events to three reporters, so 4 * 50 * 3 = 600
// deliveries are expected.
TEST_F(EventBusTest, EventsArriveOneAtATimeInPostingOrder) {
    auto listener = listenWith({"A", "B", "C"});
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            const std::string name = t % 2 ? "Media.Progress" : "Module.View";
            for (int i = 0; i < kPerThread; ++i) {
                emitter.emit(name, {{"thread", ContextValue::int64(t)}, {"seq", ContextValue::int64(i)}});
            }
        });
    }
    // All posting must be over before `settle()`, or later events could be missing from the log.
    for (auto& t : threads) t.join();
    ASSERT_TRUE(settle());

    const auto log = journal->log();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(3 * kThreads * kPerThread));
    EXPECT_EQ(journal->maxInside(), 1);
    // Holds, for each posting thread, the sequence number its next event must carry.
    std::vector<std::int64_t> next(kThreads, 0);
    // Steps by three because one event must reach A, B and C before the next event starts: entries
    // 0 to 2 are the first event, 3 to 5 the second.
    for (std::size_t i = 0; i < log.size(); i += 3) {
        EXPECT_EQ(log[i].reporter, "A");
        EXPECT_EQ(log[i + 1].reporter, "B");
        EXPECT_EQ(log[i + 2].reporter, "C");
        EXPECT_EQ(log[i].context, log[i + 2].context);
        const auto thread = *get_as<std::int64_t>(log[i].context, "thread");
        // Events of different threads may interleave freely; only the order within a thread is
        // fixed, so the third event seen from thread 2 must have seq 2.
        EXPECT_EQ(*get_as<std::int64_t>(log[i].context, "seq"), next[thread]++);  // per poster, in order
    }
}

TEST_F(EventBusTest, UnobservedNamesAndForeignPayloadsReachNobody) {
    auto listener = listenWith({"A"});
    // One observed event goes first, so that the checks at the end have a delivery and a listened
    // context that must stay unchanged.
    const ContextDict observed = screenContext("first");
    emitter.emit("Screen.Viewed", observed);
    ASSERT_TRUE(settle());

    // The last name differs from an observed one only in case, so names must match exactly.
    for (const char* name : {"LiveBlog.View", "SDK.Media.Progress.Cache", "PushNotificaion.Opened",
                             "LocalNotification.Received", "Not.An.Event", "screen.viewed"}) {
        const ContextDict context{{"name", ContextValue::text(name)}};
        emitter.emit(name, context);
        // The emitter records the context even when nobody observes the name.
        EXPECT_EQ(holder->lastEmittedContext(), context);
    }
    // An observed name whose payload is not a context dictionary.
    foundation::NotificationCenter::defaultCenter()->post("Screen.Viewed", {}, std::string("not a dictionary"));
    foundation::NotificationCenter::defaultCenter()->post("Screen.Viewed");
    ASSERT_TRUE(settle());

    EXPECT_EQ(journal->log().size(), 1u);
    EXPECT_EQ(holder->lastListenedContext(), observed);
    // The last emitted context belongs to "screen.viewed" while the last listened one is still
    // `observed`, so the two differ.
    EXPECT_FALSE(holder->matchListenContextToEmittedContext());
}

TEST_F(EventBusTest, AddedReportersFollowAndAnEmptyListStillRecords) {
    auto listener = EventListener::make({});
    const ContextDict first = screenContext("1");
    emitter.emit("App.Launched", first);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(journal->log().empty());
    // Recording the listened context does not depend on having a reporter.
    EXPECT_EQ(holder->lastListenedContext(), first);

    listener->addReporter(std::make_shared<RecordingReporter>("late1", journal));
    listener->addReporter(std::make_shared<RecordingReporter>("late2", journal));
    emitter.emit("Experiment.Entered", screenContext("2"));
    ASSERT_TRUE(settle());
    const auto log = journal->log();
    // Two entries, both from the second event: reporters added later are not sent "App.Launched"
    // again.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].reporter, "late1");
    EXPECT_EQ(log[1].reporter, "late2");
    EXPECT_EQ(log[1].event, "Experiment.Entered");
}

TEST_F(EventBusTest, AReleasedListenerDeliversNothing) {
    auto listener = listenWith({"A"});
    // Giving up the test's pointer is enough to stop delivery; no separate unsubscribe call is
    // made.
    listener.reset();
    const ContextDict context = screenContext("gone");
    emitter.emit("Screen.Viewed", context);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(journal->log().empty());
    EXPECT_EQ(holder->lastEmittedContext(), context);
    EXPECT_EQ(holder->lastListenedContext(), std::nullopt);
}

// Needs no bus: it exercises the default `eventFamily` that the recording reporter inherits, where
// a different case or an empty text yields no family.
TEST(ReporterDefaults, FamilyFromItsExactName) {
    RecordingReporter reporter("r", std::make_shared<Journal>());
    EXPECT_EQ(reporter.eventFamily("Screen"), Event::Family::Screen);
    EXPECT_EQ(reporter.eventFamily("LiveBlog"), Event::Family::LiveBlog);
    EXPECT_EQ(reporter.eventFamily("screen"), std::nullopt);
    EXPECT_EQ(reporter.eventFamily(""), std::nullopt);
    EXPECT_TRUE(ReporterFactory::reporters().empty());
}

}  // namespace
}  // namespace analytics
