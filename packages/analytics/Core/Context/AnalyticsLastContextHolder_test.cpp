/*
 * Exercises the recorder of analytics traffic: what it stores, what it exports as JSON, when its
 * change hook runs and how it stands up to concurrent use. The fixture gives each of its tests a
 * new holder and a controllable clock, so one test's records cannot reach another. The JSON checks
 * go through one parsing helper, which asserts on structure, not on formatting. The last two tests
 * leave the fixture aside and cover the raw tool names and the replaceable shared instance.
 */
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "json/Parse.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

using Tool = AnalyticsLastContextHolder::ReporterTool;
using Value = AnalyticsLastContextHolder::ReportedValue;

class LastContextHolderTest : public ::testing_support::MainLoopTest {
protected:
    // A parse failure is recorded without ending the test, and a default value is returned, so
    // callers check that a member is present before they first rely on it.
    json::Value parsedData() {
        auto doc = json::parse(holder.lastSentAnalyticsData());
        EXPECT_TRUE(doc.has_value());
        return doc ? *doc : json::Value();
    }
    AnalyticsLastContextHolder holder;
};

TEST_F(LastContextHolderTest, MatchesOnlyWhenBothContextsAreRecordedAndEqual) {
    const ContextDict a{{"k", ContextValue::text("a")}};
    const ContextDict b{{"k", ContextValue::text("b")}};
    // Nothing is recorded yet, so both sides are absent. Comparing the two optionals alone would
    // call them equal; the expected false shows that presence is required too.
    EXPECT_FALSE(holder.matchListenContextToEmittedContext());
    holder.updateLastEmittedContext(a);
    EXPECT_FALSE(holder.matchListenContextToEmittedContext());
    holder.updateLastListenedContext(b);
    EXPECT_FALSE(holder.matchListenContextToEmittedContext());
    holder.updateLastListenedContext(a);
    EXPECT_TRUE(holder.matchListenContextToEmittedContext());
    // Clearing one side is enough to end the match, although the listened context still holds the
    // value that matched.
    holder.setLastEmittedContext(std::nullopt);
    EXPECT_FALSE(holder.matchListenContextToEmittedContext());
}

TEST_F(LastContextHolderTest, SentDataHasOneEntryPerToolAndAStringTimeStamp) {
    json::Value empty = parsedData();
    ASSERT_TRUE(empty.find("timeStamp") && empty.find("timeStamp")->isString());
    // The fixture's clock starts at 1700000000 seconds; the time is expected as text, not as a
    // JSON number.
    EXPECT_EQ(empty.find("timeStamp")->asString(), "1700000000");
    ASSERT_TRUE(empty.find("eventEntries") && empty.find("eventEntries")->isArray());
    EXPECT_TRUE(empty.find("eventEntries")->asArray().empty());

    holder.setLastReportedValue(Tool::Snowplow, {"Screen.Viewed", json::Object{{"uri", "orvio://home"}}});
    holder.setLastReportedValue(Tool::Tealium, {"screen_view", json::Object{{"n", 1}}});
    // Second write for Snowplow: it must replace "Screen.Viewed" and not add an entry. The five
    // writes here touch three tools, hence the three entries expected below.
    holder.setLastReportedValue(Tool::Snowplow, {"Media.Played", json::Object{}});
    holder.setLastReportedValue(Tool::Firebase, {"firebase_event", json::Object{}});
    holder.setLastReportedValue(Tool::Firebase, {"ga_hit", json::Object{{"ea", "x"}}});  // later write wins

    const json::Value data = parsedData();
    const auto& entries = data.find("eventEntries")->asArray();
    ASSERT_EQ(entries.size(), 3u);
    // Indexed by tool name so that the checks do not depend on the order of the entries.
    std::map<std::string, json::Value> byTool;
    for (const auto& e : entries) byTool[e.find("toolname")->asString()] = e;
    EXPECT_EQ(byTool.at("Snowplow").find("eventName")->asString(), "Media.Played");
    EXPECT_EQ(byTool.at("Tealium").find("parameters")->find("n")->asInt64(), 1);
    EXPECT_EQ(byTool.at("Firebase (GA)").find("eventName")->asString(), "ga_hit");
}

// Halves are exact in a double at this magnitude, so the last two cases are true ties:
// 1700000000.5 goes down to the even 1700000000 and 1700000001.5 goes up to the even 1700000002.
// Rounding halves up would break the first tie, and truncation would break the second.
TEST_F(LastContextHolderTest, TimeStampIsTheReadingTimeRoundedHalfToEven) {
    const std::vector<std::pair<std::int64_t, std::string>> cases{{250'000'000, "1700000000"},
                                                                  {750'000'000, "1700000001"},
                                                                  {500'000'000, "1700000000"},
                                                                  {1'500'000'000, "1700000002"}};
    for (const auto& [nanos, stamp] : cases) {
        // The value is an offset in nanoseconds from the clock's base time, not an absolute time.
        clock().setNanos(nanos);
        EXPECT_EQ(parsedData().find("timeStamp")->asString(), stamp) << nanos;
    }
}

TEST_F(LastContextHolderTest, HookRunsForEveryReportedValueWriteOnly) {
    std::vector<AnalyticsLastContextHolder::EventHistoryChange> changes;
    holder.setLastReportedValue(Tool::Tealium, {"silent", {}});  // no hook yet: stored silently
    holder.setEventHistoryModified([&](const auto& change) {
        changes.push_back(change);
        (void)holder.lastSentAnalyticsData();  // re-reading the holder from the hook must not deadlock
    });
    // Writes to the reported, emitted and listened contexts are not part of the event history, so
    // none of the three may reach the hook.
    holder.setReportedContext(Tool::Snowplow, ContextDict{});
    holder.updateLastEmittedContext(ContextDict{});
    holder.setLastListenedContext(ContextDict{});
    EXPECT_TRUE(changes.empty());

    clock().setNanos(2'000'000'000);
    holder.setLastReportedValue(Tool::Snowplow, {"a", {}});
    holder.setLastReportedValue(Tool::Snowplow, {"a", {}});  // unchanged: still runs
    ASSERT_EQ(changes.size(), 2u);
    // Base time plus the two seconds set above. Whole seconds of this size are exact in a double,
    // so plain equality is sound.
    EXPECT_EQ(changes[1].timeStamp, 1'700'000'002.0);
    // Two entries, because the change carries the whole dictionary: the Tealium value stored
    // before the hook existed and the Snowplow value just written.
    EXPECT_EQ(changes[1].reportedContexts.size(), 2u);
    EXPECT_EQ(changes[1].reportedContexts.at(Tool::Snowplow).event, "a");

    // A null function turns notification off: the write that follows empties the dictionary, yet
    // the count of changes stays at two.
    holder.setEventHistoryModified(nullptr);
    holder.setLastReportedValues({});
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_TRUE(holder.lastReportedParams().empty());
}

TEST_F(LastContextHolderTest, ReportedContextsReplacePerTool) {
    holder.setReportedContext(Tool::Tealium, {{"a", ContextValue::int64(1)}});
    holder.setReportedContext(Tool::Snowplow, {{"b", ContextValue::int64(2)}});
    // The second Tealium write replaces the whole context and does not merge into it, so "a" must
    // be gone while Snowplow's entry stays.
    holder.setReportedContext(Tool::Tealium, {{"c", ContextValue::int64(3)}});
    const auto contexts = holder.reportedContexts();
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_TRUE(contexts.at(Tool::Tealium).contains("c"));
    EXPECT_FALSE(contexts.at(Tool::Tealium).contains("a"));

    // Gives the reset a hook and a reported value to clear; without them the last two checks would
    // pass on an untouched holder.
    holder.setEventHistoryModified([](const auto&) {});
    holder.setLastReportedValue(Tool::Tealium, {"x", {}});
    holder.resetForTesting();
    EXPECT_TRUE(holder.reportedContexts().empty());
    EXPECT_TRUE(holder.lastReportedValues().empty());
    EXPECT_FALSE(holder.eventHistoryModified());
}

// The holder is written from the emitting threads (the emitted context) and from the listener's queue (the
// listened context, the reporters' values and the hook), and read from anywhere (the debugger's screen, the
// tests). Every member sits behind the holder's lock: with it gone the race detector reports this test.
TEST_F(LastContextHolderTest, WritersOnSeveralThreadsAndReadersMeetOnlyUnderTheLock) {
    constexpr int kWrites = 200;
    constexpr Tool kTools[] = {Tool::Firebase, Tool::Snowplow, Tool::Tealium};
    // Atomic because the hook runs on the writing thread after the lock is released, so the three
    // reporter threads can be inside it at once.
    std::atomic<int> hookRuns{0};
    holder.setEventHistoryModified([&](const AnalyticsLastContextHolder::EventHistoryChange& change) {
        EXPECT_FALSE(change.reportedContexts.empty());
        ++hookRuns;
    });

    // Start gate: threads spin until it opens, so that early ones do not finish their writes
    // before the later ones exist.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (Tool tool : kTools) {  // one reporter per tool, each on its own thread
        // The tool is captured by value, since the loop variable is gone by the time the thread
        // may read it.
        threads.emplace_back([&, tool] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kWrites; ++i) {
                holder.setLastReportedValue(tool, {"event-" + std::to_string(i), {}});
                holder.setReportedContext(tool, {{"seq", ContextValue::int64(i)}});
            }
        });
    }
    // One thread makes both writes in order, so the two contexts may differ in mid-run but both
    // end at seq 199, which the final match relies on.
    threads.emplace_back([&] {  // the emitter and the listener
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kWrites; ++i) {
            holder.updateLastEmittedContext({{"seq", ContextValue::int64(i)}});
            holder.updateLastListenedContext({{"seq", ContextValue::int64(i)}});
        }
    });
    // Results are discarded: what they hold depends on timing, and only the overlap of reads with
    // writes matters here.
    threads.emplace_back([&] {  // a reader
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kWrites; ++i) {
            (void)holder.lastSentAnalyticsData();
            (void)holder.matchListenContextToEmittedContext();
            (void)holder.reportedContexts();
        }
    });
    go = true;
    for (auto& t : threads) t.join();

    // One run per reported value: 200 writes for each of 3 tools gives 600. The setReportedContext
    // calls add nothing.
    EXPECT_EQ(hookRuns.load(), kWrites * 3);
    const auto values = holder.lastReportedValues();
    ASSERT_EQ(values.size(), 3u);
    // Each tool has a single writer, so its last write is certain to be "event-199" however the
    // threads interleave.
    for (Tool tool : kTools) EXPECT_EQ(values.at(tool).event, "event-" + std::to_string(kWrites - 1));
    EXPECT_TRUE(holder.matchListenContextToEmittedContext());
}

TEST(ReporterTool, RawNamesAreExact) {
    EXPECT_EQ(fromRaw<Tool>("Firebase (GA)"), Tool::Firebase);
    // The lookup is case-sensitive and takes only the raw text: "firebase" stands in the same
    // table row as "Firebase (GA)", yet it reads as none.
    for (const char* wrong : {"firebase", "Firebase", ""}) EXPECT_EQ(fromRaw<Tool>(wrong), std::nullopt);
    EXPECT_EQ(toRaw(Tool::GFK), "GFK");
    EXPECT_EQ(toRaw(Tool::Snowplow), "Snowplow");
}

TEST(LastContextHolderShared, OverrideIsRestored) {
    auto original = AnalyticsLastContextHolder::sharedInstance();
    EXPECT_EQ(original, AnalyticsLastContextHolder::sharedInstance());
    {
        auto replacement = std::make_shared<AnalyticsLastContextHolder>();
        // The handle must be named: an unnamed temporary would end the override at the end of this
        // statement, before the check below.
        auto scope = AnalyticsLastContextHolder::overrideForTest(replacement);
        EXPECT_EQ(AnalyticsLastContextHolder::sharedInstance(), replacement);
    }
    EXPECT_EQ(AnalyticsLastContextHolder::sharedInstance(), original);
}

}  // namespace
}  // namespace analytics
