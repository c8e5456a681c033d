// The five loads of home run together, in the running app on the real clock: orvio-tv's start-up with the services
// in this process, a linked device, the account holder's home. The services delay each of the five first requests
// of a full load (the home page, the recent videos, the watchlist, the saved live streams, the recommendations
// module) by 100 ms of wall time. Measured: the home coordinator's full load, from its start to its end (the new
// model installed), and each of the five loads alone through the same app objects (to its answer on the main
// queue). Counters: the medians in ms, and `together_over_slowest`, the full load's median over the slowest single
// load's median; target: at most 1.3. Where the full load's time goes: `five_sent_by_ms` (the last of the five
// delayed requests reached the services), `answers_done_ms` (the last request of the load answered),
// `after_answers_ms` (the app's own work after that), `requests` (how many the load made), `by_hand_together_ms`
// (the five loads started together through the same objects as the single ones, without the coordinator).
// ORVIO_BENCH_TRACE=1 prints each full load's requests with their times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppInProcess.h"
#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rx/Cancellable.h"
#include "services/FaultRules.h"
#include "services/Server.h"
#include "shared/Config/CategoryIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Recommendations/RecommendationsService.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Screens/Home/JEXHomeCoordinator.h"
#include "tvOS/Screens/Home/JEXHomeViewController.h"

namespace {

using LoadClock = std::chrono::steady_clock;
constexpr int kLoadDelayMs = 100;

/// One of the five loads: the request the services delay, and the load made alone through the app's objects
/// (`done` runs on the main queue once it has its answer).
struct HomeLoad {
    const char* name;
    const char* method;
    const char* path;
    orvio::services::PathMatch match;
    std::function<void(std::function<void()> done)> runAlone;
};

std::shared_ptr<orvio::JEXHomeCoordinator> homeCoordinator() {
    auto window = benchsupport::appWindow();
    if (!window) return nullptr;
    auto home = benchsupport::findController<orvio::JEXHomeViewController>(window->rootViewController());
    if (!home) return nullptr;
    return std::dynamic_pointer_cast<orvio::JEXHomeCoordinator>(home->delegate.lock());
}

bool homeLoaded() {
    auto coordinator = homeCoordinator();
    return coordinator && coordinator->finishedFullLoadCount() >= 1 &&
           coordinator->finishedFullLoadCount() == coordinator->fullLoadCount();
}

void onMain(std::function<void()> done) {
    dispatch::Queue::main().async(std::move(done));
}

std::vector<HomeLoad> homeLoads() {
    using orvio::services::PathMatch;
    std::vector<HomeLoad> loads;
    loads.push_back({"home_page", "GET", "/catalogue/v3/home", PathMatch::exact, [](std::function<void()> done) {
                         auto resource =
                             restkit::Endpoint::home(restkit::APIVersion::V3, true, orvio::OrvioAPIContext());
                         if (!resource) return onMain(done);
                         resource->load([done](const auto&) { onMain(done); });
                     }});
    loads.push_back(
        {"recent_videos", "GET", "/kolvo/v2/history/video/recent", PathMatch::exact, [](std::function<void()> done) {
             orvio::JEXKolvoManager::shared()->listRecentVideoEntries(
                 static_cast<std::uint64_t>(orvio::JEXConfig::apiCollectionTruncationSize), false,
                 [done](const auto&) { onMain(done); });
         }});
    loads.push_back(
        {"watchlist", "GET", "/kolvo/v2/saved/watchlist/show", PathMatch::exact, [](std::function<void()> done) {
             orvio::JEXKolvoManager::shared()->listWatchlistEntries([done](const auto&) { onMain(done); });
         }});
    loads.push_back({"saved_livestreams", "GET", "/kolvo/v2/saved/livestreams/video", PathMatch::exact,
                     [](std::function<void()> done) {
                         auto subscription = std::make_shared<rx::Cancellable>();
                         *subscription = orvio::JEXKolvoManager::shared()->listLivestreams().sink(
                             [](const auto&) {},
                             [done, subscription](const auto&) mutable {
                                 onMain(done);
                                 subscription.reset();
                             });
                     }});
    loads.push_back(
        {"recommendations", "POST", "/recs/api/v3/recommendation/", PathMatch::prefix, [](std::function<void()> done) {
             const auto module = orvio::recommendationsModuleId(orvio::CategoryIDs::Home);
             if (!module) return onMain(done);
             auto service = std::make_shared<orvio::RecommendationsService>(*module);
             service->loadRecommendations([service, done](const auto&) { done(); });
         }});
    return loads;
}

double medianMs(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Runs the main loop until `finished` holds; the elapsed wall time in ms, or a negative value after 10 s.
double timeUntil(LoadClock::time_point start, const std::function<bool()>& finished) {
    if (!dispatch::RunLoop::main().runUntil(finished, std::chrono::seconds(10))) return -1;
    return std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
}

void BM_HomeFiveLoadsTogether(benchmark::State& state) {
    auto coordinator = homeCoordinator();
    auto* server = benchsupport::runningApp ? benchsupport::runningApp->server() : nullptr;
    if (!server || !coordinator) {
        state.SkipWithError("home is not on the screen");
        return;
    }
    auto& control = server->control();
    auto loads = homeLoads();
    std::vector<std::string> ruleIds;
    for (const auto& load : loads) {
        orvio::services::FaultRule rule;
        rule.method = load.method;
        rule.path = load.path;
        rule.match = load.match;
        rule.delayMs = kLoadDelayMs;
        ruleIds.push_back(control.addFault(std::move(rule)));
    }
    // How often each rule delayed a request: every load must have been delayed exactly once.
    auto ruleHits = [&] {
        std::vector<std::uint64_t> hits(ruleIds.size(), 0);
        for (const auto& rule : control.faults()) {
            const auto at = std::find(ruleIds.begin(), ruleIds.end(), rule.id);
            if (at != ruleIds.end()) hits[static_cast<std::size_t>(at - ruleIds.begin())] = rule.hits;
        }
        return hits;
    };
    // Where the full load's time goes, from the services' request log (their clock is the app's, the real one): when
    // the last of the five delayed requests reached them, and when the last request made before the load's end
    // was answered; the rest is the app's own work after the answers (decoding, the model, the screen).
    auto lastSeq = [&] {
        const auto all = control.requests();
        return all.empty() ? std::uint64_t{0} : all.back().seq;
    };
    std::vector<double> fiveSentBy, answersDone, requestCounts, rawTogether;
    std::string fault;
    std::vector<double> together;
    std::vector<std::vector<double>> alone(loads.size());
    for (auto _ : state) {
        benchsupport::settleApp();
        auto before = ruleHits();
        const int finished = coordinator->finishedFullLoadCount();
        const auto seqBefore = lastSeq();
        const double startEpoch = dispatch::now().timeIntervalSince1970();
        auto start = LoadClock::now();
        coordinator->start();
        const double full = timeUntil(start, [&] { return coordinator->finishedFullLoadCount() > finished; });
        if (full < 0) {
            fault = "the full load did not end";
            break;
        }
        state.SetIterationTime(full / 1e3);
        together.push_back(full);
        double sentBy = 0, doneBy = 0;
        int count = 0;
        const bool trace = std::getenv("ORVIO_BENCH_TRACE") != nullptr;
        if (trace) std::fprintf(stderr, "full load: %.1f ms\n", full);
        for (const auto& request : control.requests("", seqBefore)) {
            const double arrived = (request.receivedAt - startEpoch) * 1e3;
            const double ended = arrived + request.durationMs;
            if (trace)
                std::fprintf(stderr, "  %7.1f .. %7.1f ms  %s %s\n", arrived, ended, request.method.c_str(),
                             request.target.c_str());
            if (ended > full) continue;  // after the load (what the new screen asks for)
            ++count;
            doneBy = std::max(doneBy, ended);
            for (const auto& load : loads) {
                if (request.method == load.method && orvio::services::pathMatches(load.match, load.path, request.path))
                    sentBy = std::max(sentBy, arrived);
            }
        }
        fiveSentBy.push_back(sentBy);
        answersDone.push_back(doneBy);
        requestCounts.push_back(count);
        benchsupport::settleApp();  // what the new model asks for (artwork, now/next), outside the measured part
        auto after = ruleHits();
        for (std::size_t i = 0; i < loads.size() && fault.empty(); ++i) {
            if (after[i] != before[i] + 1)
                fault = std::string("the full load's ") + loads[i].name + " request was delayed " +
                        std::to_string(after[i] - before[i]) + " times, not once";
        }
        // The same five loads started together by hand, without the coordinator (its model and screen left out).
        {
            benchsupport::settleApp();
            std::size_t answered = 0;
            start = LoadClock::now();
            for (auto& load : loads) load.runAlone([&answered] { ++answered; });
            const double raw = timeUntil(start, [&] { return answered == loads.size(); });
            if (raw < 0) {
                fault = "the five loads started by hand did not end";
                break;
            }
            rawTogether.push_back(raw);
        }
        // Each load alone, in turn.
        for (std::size_t i = 0; i < loads.size() && fault.empty(); ++i) {
            benchsupport::settleApp();
            before = ruleHits();
            bool answered = false;
            start = LoadClock::now();
            loads[i].runAlone([&answered] { answered = true; });
            const double single = timeUntil(start, [&] { return answered; });
            if (single < 0) {
                fault = std::string("the ") + loads[i].name + " load alone did not end";
                break;
            }
            alone[i].push_back(single);
            benchsupport::settleApp();
            after = ruleHits();
            if (after[i] != before[i] + 1)
                fault = std::string("the ") + loads[i].name + " load alone was delayed " +
                        std::to_string(after[i] - before[i]) + " times, not once";
        }
        if (!fault.empty()) break;
    }
    for (const auto& id : ruleIds) control.removeFault(id);
    benchsupport::settleApp();
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    double slowest = 0;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const double m = medianMs(alone[i]);
        state.counters[std::string(loads[i].name) + "_ms"] = m;
        slowest = std::max(slowest, m);
    }
    const double full = medianMs(together);
    state.counters["together_ms"] = full;
    state.counters["slowest_alone_ms"] = slowest;
    state.counters["together_over_slowest"] = full / slowest;
    state.counters["five_sent_by_ms"] = medianMs(fiveSentBy);
    state.counters["answers_done_ms"] = medianMs(answersDone);
    state.counters["after_answers_ms"] = full - medianMs(answersDone);
    state.counters["requests"] = medianMs(requestCounts);
    state.counters["by_hand_together_ms"] = medianMs(rawTogether);
}
BENCHMARK(BM_HomeFiveLoadsTogether)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarksOnHome(argc, argv, benchsupport::AppClock::realTime, homeLoaded);
}
