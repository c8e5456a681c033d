// Delayed execution, the JSON resource, the user agent, joined requests, retry, the weak array, the safe collection
// helpers and the cubic timing curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Bundle.h"
#include "shared/Components/TimingCurve/TimingFunction.h"
#include "shared/Config/UserAgent.h"
#include "shared/Core/JEXRetryable.h"
#include "shared/Core/JEXUtil.h"
#include "shared/Core/SafeCollections.h"
#include "shared/Core/WeakArray.h"
#include "shared/Testing/AppTest.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "ui/toolkit/Device.h"

namespace orvio {
namespace {

class UtilitiesTest : public testing_support::MainLoopTest {};

TEST_F(UtilitiesTest, DelayRunsOnTheMainQueueAfterTheDelayNeverInline) {
    std::vector<std::string> ran;
    delay(2.0, [&] { ran.push_back("2s"); });
    // Half a nanosecond: 0.0000000005 s times 1e9 is 0.5, which truncates to 0 and so is due on
    // the next turn.
    delay(0.0000000005, [&] { ran.push_back("truncated to 0"); });
    delay(-1.0, [&] { ran.push_back("negative"); });
    delay(std::numeric_limits<double>::quiet_NaN(), [&] { ran.push_back("nan"); });
    delay(std::numeric_limits<double>::infinity(), [&] { ran.push_back("infinite"); });
    delay(1e300, [&] { ran.push_back("clamped"); });
    EXPECT_TRUE(ran.empty()) << "never inline";
    // Runs what is already due without moving the clock. The four closures with an effective delay
    // of zero run in the order they were queued; the 2 s and the clamped ones stay pending.
    advance(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"truncated to 0", "negative", "nan", "infinite"}));
    // Stops one millisecond short of the 2 s closure, so the next two steps pin the delay from
    // both sides.
    advance(1.999);
    EXPECT_EQ(ran.size(), 4u);
    advance(0.001);
    EXPECT_EQ(ran.back(), "2s");
    // The clamped delay is about 9.22e9 seconds, roughly 292 years, so a year later it must still
    // be pending.
    advance(86400.0 * 365);
    EXPECT_EQ(ran.back(), "2s") << "a huge delay is clamped, not wrapped round to the past";
}

/// An app whose bundle holds only "fonts.json", unparsed.
class LoadJsonTest : public testing::AppTest {
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // bundle is opened on the directory.
    LoadJsonTest() {
        std::ofstream(dir.path() / "fonts.json") << "{not parsed}";
        bundle = foundation::Bundle::at(dir.path());
    }
    testing_support::TempDir dir;
};

TEST_F(LoadJsonTest, LoadJsonReadsTheBundleResourceUnparsed) {
    ASSERT_TRUE(bundle);
    auto bytes = JEXUtil::loadJson("fonts");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{not parsed}");
    EXPECT_EQ(JEXUtil::loadJson("missing").error(), JsonError::invalidJsonFile);
    EXPECT_EQ(JEXUtil::loadJson("../fonts").error(), JsonError::invalidJsonFile) << "names stay inside the bundle";
}

// One Info.plist and the user-agent text it should give; an absent expectation means that some
// required key is missing.
struct UserAgentCase {
    std::map<std::string, std::string> info;
    std::optional<std::string> expected;  // "{model}" / "{system}" stand for the machine's values
};

/// An app whose bundle's Info.plist has the case's values.
class UserAgentTest : public testing::AppTest, public ::testing::WithParamInterface<UserAgentCase> {
protected:
    // The plist is written by hand and its values are not escaped, so a case must not use
    // characters that are special in XML. The explicit close flushes the text before the bundle is
    // opened.
    UserAgentTest() {
        std::ofstream plist(dir.path() / "Info.plist");
        plist << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
        for (const auto& [key, value] : GetParam().info)
            plist << "<key>" << key << "</key><string>" << value << "</string>";
        plist << "</dict></plist>";
        plist.close();
        bundle = foundation::Bundle::at(dir.path());
    }
    testing_support::TempDir dir;
};

TEST_P(UserAgentTest, NeedsAllThreeBundleValues) {
    std::optional<std::string> expected = GetParam().expected;
    if (expected) {
        const std::string system =
            ui::Device::current().systemName() + " (" + ui::Device::current().systemVersion() + ")";
        // Each placeholder is replaced once and has to occur in the expected text: if find came
        // back empty-handed, replace would throw out_of_range.
        for (const auto& [placeholder, value] :
             {std::pair<std::string, std::string>{"{model}", deviceModelName()}, {"{system}", system}}) {
            expected->replace(expected->find(placeholder), placeholder.size(), value);
        }
    }
    EXPECT_EQ(JEXUtil::orvioUserAgent(), expected);
    EXPECT_FALSE(deviceModelName().empty());
}

// The first case uses different values, 4.2 and 310, to show that the short version comes first
// and the build number goes in parentheses; the second lets both be equal. The others each lack
// one key, and CFBundleName does not stand in for the missing display name.
INSTANTIATE_TEST_SUITE_P(
    Utilities, UserAgentTest,
    ::testing::Values(
        UserAgentCase{
            {{"CFBundleDisplayName", "Orvio"}, {"CFBundleVersion", "310"}, {"CFBundleShortVersionString", "4.2"}},
            "Orvio/4.2 (310)/{model}/{system}"},
        UserAgentCase{
            {{"CFBundleDisplayName", "Orvio"}, {"CFBundleVersion", "4.2"}, {"CFBundleShortVersionString", "4.2"}},
            "Orvio/4.2 (4.2)/{model}/{system}"},
        UserAgentCase{{{"CFBundleName", "Orvio"}, {"CFBundleVersion", "310"}, {"CFBundleShortVersionString", "4.2"}},
                      std::nullopt},
        UserAgentCase{{{"CFBundleDisplayName", "Orvio"}, {"CFBundleShortVersionString", "4.2"}}, std::nullopt},
        UserAgentCase{{{"CFBundleDisplayName", "Orvio"}, {"CFBundleVersion", "310"}}, std::nullopt}));

TEST_F(UtilitiesTest, JoinedRequestsCompleteOnceOnMainAfterEveryRequestLeft) {
    int completions = 0;
    JEXUtil::combineMultipleRequestAndUpdateView({}, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "asynchronous even for no requests";
    advance(0);
    EXPECT_EQ(completions, 1);

    // Keeps a copy of the group from each request, so the test decides when each one leaves. The
    // copies refer to one group, since leaving through them is what finishes the join.
    std::vector<dispatch::Group> groups;
    auto failingLoad = [&](const dispatch::Group& group) {
        group.enter();
        groups.push_back(group);
    };
    JEXUtil::combineMultipleRequestAndUpdateView({failingLoad, failingLoad}, [&] { ++completions; });
    ASSERT_EQ(groups.size(), 2u) << "requests run synchronously, in order";
    // One leave out of two must not complete the join, so the count still stands at 1 from the
    // empty list above.
    groups[0].leave();
    advance(0);
    EXPECT_EQ(completions, 1);
    groups[1].leave();
    advance(0);
    EXPECT_EQ(completions, 2);

    JEXUtil::combineMultipleRequestAndUpdateView({[](const dispatch::Group&) {}});  // no completion: just runs
    advance(0);
}

// Held by shared pointer, because the attempt closures update it while the retry is running and
// the test reads it afterwards.
struct Attempts {
    int started = 0;
    int succeedOn = 0;  // 0: never
    std::vector<double> startTimes;
};

// Each attempt fails with its own number, so the reported value tells which failure got through:
// limit 3 without success must report just 3, not 1, 2, 3.
TEST_F(UtilitiesTest, RetryRunsAtMostTheLimitWithPausesAndReportsOnlyTheLastFailure) {
    struct Case {
        int limit;
        int succeedOn;
        int expectedAttempts;
        std::optional<int> expectedFailure;
        std::optional<std::string> expectedSuccess;
    };
    // Limits of 0 and -4 still make one attempt. With limit 3 and success on attempt 2, the first
    // failure is swallowed and only "ok 2" is reported.
    const std::vector<Case> cases{
        {3, 0, 3, 3, std::nullopt}, {3, 2, 2, std::nullopt, "ok 2"}, {1, 0, 1, 1, std::nullopt},
        {0, 0, 1, 1, std::nullopt}, {-4, 0, 1, 1, std::nullopt},     {3, 1, 1, std::nullopt, "ok 1"},
    };
    using Retry = JEXRetryable<std::string, int>;
    for (const Case& c : cases) {
        auto attempts = std::make_shared<Attempts>();
        attempts->succeedOn = c.succeedOn;
        std::vector<int> failures;
        std::vector<std::string> successes;
        const double start = clock().now().timeIntervalSince1970();
        Retry::retry(
            c.limit, 1.5,
            [attempts, this]() -> Retry::Attempt {
                // Calls back synchronously, so the pauses between attempts are the only time that
                // passes.
                return [attempts, this](Retry::SuccessCallback ok, Retry::FailureCallback fail) {
                    const int n = ++attempts->started;
                    attempts->startTimes.push_back(clock().now().timeIntervalSince1970());
                    if (n == attempts->succeedOn) {
                        ok("ok " + std::to_string(n));
                    } else {
                        fail(n);
                    }
                };
            },
            [&](std::string value) { successes.push_back(value); }, [&](int error) { failures.push_back(error); });
        // The longest case needs two pauses, 2 x 1.5 = 3 s; running on to 10 s would expose an
        // attempt beyond the limit.
        advance(10);
        EXPECT_EQ(attempts->started, c.expectedAttempts) << c.limit;
        for (std::size_t i = 0; i < attempts->startTimes.size(); ++i) {
            // The first attempt starts without a pause and the interval stays constant: attempts
            // begin at 0, 1.5 and 3 s.
            EXPECT_DOUBLE_EQ(attempts->startTimes[i] - start, 1.5 * static_cast<double>(i)) << "pause before attempt";
        }
        EXPECT_EQ(failures, c.expectedFailure ? std::vector<int>{*c.expectedFailure} : std::vector<int>{});
        EXPECT_EQ(successes,
                  c.expectedSuccess ? std::vector<std::string>{*c.expectedSuccess} : std::vector<std::string>{});
    }
}

TEST(WeakArray, DeadEntriesStayUntilCompacted) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    WeakArray<int> array({a, b});
    auto c = std::make_shared<int>(3);
    array.add(c);
    // The vector passed to the constructor is gone by now, so this drops the last owner of the
    // second object while its box keeps position 1.
    b.reset();
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[1], nullptr);
    std::vector<int> seen;
    for (const auto& item : array) seen.push_back(item ? *item : -1);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 3}));
    array.compact();
    EXPECT_EQ(array.size(), 2u);
    // Compacting moves later entries down: the value 3 was at position 2 and is now at 1, so
    // positions taken before compacting no longer hold.
    EXPECT_EQ(*array[1], 3);
    WeakBox<int> box(a);
    a.reset();
    EXPECT_EQ(box.unbox(), nullptr) << "the box does not keep its object alive";
}

TEST(SafeCollections, AnswerAbsentInsteadOfFailing) {
    const std::vector<int> list{10, 20};
    EXPECT_EQ(safe(list, 1), 20);
    EXPECT_EQ(safe(list, 2), std::nullopt);
    EXPECT_EQ(safe(list, -1), std::nullopt);

    std::vector<int> growing;
    // The element type is spelled out because neither nullopt nor a plain 5 lets the compiler
    // deduce it from an optional parameter.
    appendSafely<int>(growing, std::nullopt);
    appendSafely<int>(growing, 5);
    EXPECT_EQ(growing, std::vector<int>{5});
    EXPECT_EQ(safeRemoveFirst(growing), 5);
    EXPECT_EQ(safeRemoveFirst(growing), std::nullopt);

    // Sorting turns both lists into 1, 2, 2, so duplicates count; the size check rejects the
    // unequal lists further down before any sorting.
    EXPECT_TRUE(containsSameElements<int>({1, 2, 2}, {2, 1, 2}, true));
    EXPECT_FALSE(containsSameElements<int>({1, 2, 2}, {2, 1, 2}, false));
    EXPECT_FALSE(containsSameElements<int>({1, 2}, {1, 2, 2}, true));
    EXPECT_FALSE(containsSameElements<int>({1, 2}, {1, 2, 2}, false));

    const std::map<std::string, int> map{{"a", 1}};
    EXPECT_EQ(safe(map, std::optional<std::string>("a")), 1);
    EXPECT_EQ(safe(map, std::optional<std::string>("b")), std::nullopt);
    // A key that is itself absent gives the same answer as a key not in the map.
    EXPECT_EQ(safe(map, std::optional<std::string>()), std::nullopt);

    // The lower bound is applied first, then the upper: 5 stays 5 against 0 and is cut to 1.
    EXPECT_EQ(clamped(5, 0, 1), 1);
    EXPECT_EQ(clamped(-1, 0, 1), 0);
    EXPECT_EQ(indexPathKey(2, 5), "2_5");
}

// The environment belongs to the whole process, so each variable is removed again before other
// tests can see it. "true" does not count as a preview, because the text is compared with "1"
// exactly.
TEST(SafeCollections, ProcessChecksReadTheEnvironment) {
    ::setenv("XCODE_RUNNING_FOR_PREVIEWS", "true", 1);
    EXPECT_FALSE(isPreview());
    ::setenv("XCODE_RUNNING_FOR_PREVIEWS", "1", 1);
    EXPECT_TRUE(isPreview());
    ::unsetenv("XCODE_RUNNING_FOR_PREVIEWS");
    ::setenv("XCTestConfigurationFilePath", "", 1);
    EXPECT_TRUE(isRunningTests()) << "any value";
    ::unsetenv("XCTestConfigurationFilePath");
    EXPECT_FALSE(isRunningTests());
}

TEST(TimingFunction, EasesWithinTheTolerance) {
    struct Case {
        ui::Point p1, p2;
        double x;
        double expectedY;  // NaN: compare with the curve's y at the parameter that meets x
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With control points (0, 0) and (1, 1), x and y are the same polynomial, 3t^2 - 2t^3, so y
    // equals x and 0.37 can be expected directly. The eased curves have no such shortcut between
    // their ends and are marked NaN.
    const std::vector<Case> cases{
        {{0, 0}, {1, 1}, 0.0, 0.0},         {{0, 0}, {1, 1}, 0.37, 0.37},  {{0, 0}, {1, 1}, 1.0, 1.0},
        {{0.42, 0}, {1, 1}, 0.0, 0.0},      {{0.42, 0}, {1, 1}, 1.0, 1.0}, {{0.42, 0}, {1, 1}, 0.5, nan},
        {{0.25, 0.1}, {0.25, 1}, 0.3, nan},
    };
    for (const Case& c : cases) {
        const TimingFunction curve(c.p1, c.p2);
        EXPECT_DOUBLE_EQ(curve.epsilon(), 0.005);
        const double y = curve.progress(c.x);
        if (std::isnan(c.expectedY)) {
            // Solves for the parameter with the curve's own tolerance, checks that it really meets
            // x, and then requires progress to give the y at that same parameter.
            const double t = curve.unitBezier().solveCurveX(c.x, curve.epsilon());
            EXPECT_LT(std::fabs(curve.unitBezier().sampleCurveX(t) - c.x), curve.epsilon()) << c.x;
            EXPECT_DOUBLE_EQ(y, curve.unitBezier().sampleCurveY(t));
        } else {
            EXPECT_NEAR(y, c.expectedY, 0.005) << c.x;
        }
    }
}

// Duration and control points must not disturb each other: doubling the duration halves the
// tolerance from 0.005 to 0.0025 and leaves the coefficients alone, while moving a point keeps the
// tolerance.
TEST(TimingFunction, DurationSetsTheToleranceAndPointsTheCoefficients) {
    TimingFunction curve({0.42, 0}, {1, 1});
    const UnitBezier before = curve.unitBezier();
    curve.setDuration(2);
    EXPECT_DOUBLE_EQ(curve.epsilon(), 0.0025);
    EXPECT_DOUBLE_EQ(curve.unitBezier().bx, before.bx);
    curve.setControlPoint1({0, 0});
    EXPECT_DOUBLE_EQ(curve.unitBezier().cx, 0.0);
    EXPECT_DOUBLE_EQ(curve.epsilon(), 0.0025);

    // A duration of zero or less gives an infinite tolerance, so the first guess, t = x, is
    // accepted at once.
    for (double duration : {0.0, -1.0}) {
        curve.setDuration(duration);
        EXPECT_TRUE(std::isinf(curve.epsilon())) << "no solving: the curve's y at t = x";
        EXPECT_DOUBLE_EQ(curve.progress(0.3), curve.unitBezier().sampleCurveY(0.3));
    }
}

TEST(TimingFunction, TheSearchEndsForToleranceItCannotMeet) {
    // A curve whose x does not grow with t, and a tolerance finer than double precision resolves.
    const UnitBezier backwards({1, 0}, {0, 1});
    // The tolerance cannot be relied on to stop the search, so the result only has to stay inside
    // the parameter range.
    const double t = backwards.solveCurveX(0.5, 1e-300);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
    // Here x is t^3, which has no slope at t = 0, and a tolerance of 0 leaves no error margin at
    // all; the search must still end with a finite value.
    const UnitBezier flat({0, 0}, {0, 1});
    EXPECT_TRUE(std::isfinite(flat.solveCurveX(0.9, 0.0)));
    // A NaN input has to come back as NaN instead of keeping the search running.
    EXPECT_TRUE(std::isnan(flat.solveCurveX(std::numeric_limits<double>::quiet_NaN(), 0.005)));
}

}  // namespace
}  // namespace orvio
