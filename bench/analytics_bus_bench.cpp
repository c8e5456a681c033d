// Analytics event bus: the cost of one event from `emit` on the posting thread to its delivery to three
// recording reporters on the listener's serial queue. Two views: the latency of a single event (post, then wait
// for the third reporter), and the per-event cost when a burst of 1000 events is posted and drained.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Bus/EventListener.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Context/ContextValue.h"

namespace {

using namespace analytics;

/// Keeps a copy of the last context it was given and counts deliveries; the last one in the chain publishes the
/// count for the waiting poster.
class RecordingReporter : public Reporter {
public:
    explicit RecordingReporter(std::atomic<std::uint64_t>* done = nullptr) : done_(done) {}
    void report(std::string_view event, const ContextDict& context) override {
        {
            std::lock_guard lock(mutex_);
            lastEvent_.assign(event);
            lastContext_ = context;
            ++count_;
        }
        if (done_) {
            done_->fetch_add(1, std::memory_order_release);
            done_->notify_all();
        }
    }
    bool valid(std::string_view) const override { return true; }

private:
    std::atomic<std::uint64_t>* done_;
    std::mutex mutex_;
    std::string lastEvent_;
    ContextDict lastContext_;
    std::uint64_t count_ = 0;
};

ContextDict screenContext() {
    return ContextDict{
        {"EventFamilyNameKey", ContextValue::text("Screen")},
        {"URI", ContextValue::text("orvio://show/the-long-running-drama")},
        {"Id", ContextValue::text("1234567")},
        {"ProgramID", ContextValue::text("1234567")},
        {"ProgramName", ContextValue::text("The Long Running Drama")},
        {"SeriesID", ContextValue::text("98765")},
        {"MediaSource", ContextValue::typed(ContentSource::Orvio)},
        {"ContentType", ContextValue::text("show")},
        {"Position", ContextValue::int64(3)},
    };
}

struct Bus {
    std::atomic<std::uint64_t> delivered{0};
    std::shared_ptr<EventListener> listener =
        EventListener::make({std::make_shared<RecordingReporter>(), std::make_shared<RecordingReporter>(),
                             std::make_shared<RecordingReporter>(&delivered)});
    AnalyticsEmitter emitter;

    void waitFor(std::uint64_t target) {
        for (std::uint64_t seen = delivered.load(std::memory_order_acquire); seen < target;
             seen = delivered.load(std::memory_order_acquire)) {
            delivered.wait(seen, std::memory_order_acquire);
        }
    }
};

void BM_PostToDelivery(benchmark::State& state) {
    Bus bus;
    const ContextDict context = screenContext();
    std::uint64_t posted = 0;
    for (auto _ : state) {
        bus.emitter.emit("Screen.Viewed", context);
        bus.waitFor(++posted);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(posted));
}
BENCHMARK(BM_PostToDelivery)->UseRealTime();

void BM_PostToDeliveryBurst(benchmark::State& state) {
    Bus bus;
    const ContextDict context = screenContext();
    const auto burst = static_cast<std::uint64_t>(state.range(0));
    std::uint64_t posted = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < burst; ++i) bus.emitter.emit("Screen.Viewed", context);
        posted += burst;
        bus.waitFor(posted);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(posted));
}
BENCHMARK(BM_PostToDeliveryBurst)->Arg(1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
