/*
 * Tests how console sinks replace one another, alone, nested, ended out of order, used from
 * several threads and re-entered. The sink is shared by the whole process, so each test puts back
 * what it replaced, directly or through a Capture's destructor.
 */
#include "foundation/Console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace foundation::console {
namespace {

using ::testing::ElementsAre;

TEST(Console, CaptureCollectsLinesAndRestoresThePreviousSink) {
    std::vector<std::string> outer;
    const Sink before = setSink([&outer](std::string_view line) { outer.emplace_back(line); });
    print("to outer");
    {
        Capture capture;
        print("first");
        print("");
        print("third line");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first", "", "third line"}));
    }
    print("outer again");
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns.
    setSink(before);
    EXPECT_EQ(outer, (std::vector<std::string>{"to outer", "outer again"}));
}

TEST(Console, NestedCapturesSeeOnlyTheirOwnLines) {
    Capture outer;
    print("a");
    {
        Capture inner;
        print("b");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"b"});
    }
    print("c");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"a", "c"}));
}

TEST(Console, CapturesEndingOutOfOrderNeverWriteToFreedState) {
    Capture guard;  // keeps the test's lines off standard output at the end
    auto first = std::make_unique<Capture>();
    auto second = std::make_unique<Capture>();
    print("into second");
    // A capture reinstates the sink it replaced even when a newer one is active, so second stops
    // receiving lines here.
    first.reset();  // restores guard's sink
    print("into guard");
    second.reset();  // restores the first capture's sink, whose lines are gone
    print("to standard output");
    EXPECT_EQ(guard.lines(), std::vector<std::string>{"into guard"});
    setSink(nullptr);
}

TEST(Console, ConcurrentLinesArriveWholeAndNoneIsLost) {
    Capture capture;
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    {
        // The vector's scope ends before the lines are read: destroying a jthread joins it, so all
        // printing is done by then.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) print("thread " + std::to_string(t) + " line " + std::to_string(i));
            });
        }
    }
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLines});
    // Each thread's lines keep their order.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        // Lines of different threads may interleave, so the expected number is tracked per thread.
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++);
    }
}

TEST(Console, SinkMayPrintWithoutDeadlock) {
    Capture capture;
    // Takes the capture's sink out so that the next one can wrap it.
    const Sink captureSink = setSink(nullptr);
    setSink([&captureSink](std::string_view line) {
        captureSink(line);
        // Printing inside a sink takes the console lock again on the same thread, which works
        // because the mutex is recursive. "pong" does not match "ping", so the nesting stops after
        // one level.
        if (line == "ping") print("pong");
    });
    print("ping");
    // The wrapping sink refers to captureSink, so it is replaced while that local still exists.
    setSink(captureSink);
    EXPECT_THAT(capture.lines(), ElementsAre("ping", "pong"));
}

}  // namespace
}  // namespace foundation::console
