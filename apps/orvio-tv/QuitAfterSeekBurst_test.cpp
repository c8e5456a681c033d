// Quitting soon after leaving the player keeps the place in the episode, however much the seeks before it sent, as
// long as the user-data service answers within the quit's limit: the app started as orvio-tv starts it (AppLaunch, the
// services in this process) on a fresh device and the virtual clock, linked, the account holder's home; the
// watchlist's show plays Series 3 Episode 1, a burst of seeks arrives at once (a paste, a stuck key; the seeks' own
// saves leave 5:00 saved), 20 s more of play, then Menu, whose progress write the user-data service is slow to answer,
// and 0.3 s later the app quits. Answered within the limit, the services' state then holds the place where the
// episode was left, 5:20, not 5:00; answered after it, or refused, 5:00 stays, and the quit says which writes it left
// unsaved, and only those. Either way the quit says so when it waits, and nothing is printed once the run is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AppLaunch.h"
#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "foundation/Console.h"
#include "foundation/ProcessInfo.h"
#include "json/Serialize.h"
#include "json/Value.h"
#include "services/FaultRules.h"
#include "services/Server.h"
#include "testing/TempDir.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Responder.h"
#include "ui/toolkit/Window.h"

namespace orvio {
namespace {

/// The house number of the `i`th of the videos whose saves are asked for beside Menu's ("HRBL9000", "HRBL9001", ...).
std::string otherVideo(int i) {
    return "HRBL" + std::to_string(9000 + i);
}

/// Runs `body` as the app's host on the virtual clock.
class DrivingHost final : public ui::ApplicationHost {
public:
    explicit DrivingHost(std::function<void()> body) : body_(std::move(body)) {}
    ~DrivingHost() override {
        if (previous_) dispatch::installClock(previous_);
    }
    void prepare() override {
        previous_ = dispatch::currentClock();
        dispatch::installClock(std::make_shared<dispatch::VirtualClock>());
    }
    int run(ui::Application&) override {
        body_();
        return 0;
    }

private:
    std::function<void()> body_;
    std::shared_ptr<dispatch::Clock> previous_;
};

std::string screen() {
    auto window = ui::Application::shared().keyWindow();
    return window ? ui::describe(*window) : std::string();
}

/// The background work ended, then the main loop idle: what a script line waits for.
void settle() {
    dispatch::settle(std::chrono::milliseconds(120000));
    dispatch::RunLoop::main().runUntilIdle();
}

/// A press with nothing let run after it but the main loop's own turns.
void pressAtOnce(ui::PressType type) {
    auto window = ui::Application::shared().keyWindow();
    ASSERT_NE(window, nullptr);
    window->sendPress({type, ui::PressPhase::began});
    window->sendPress({type, ui::PressPhase::ended});
}

void press(ui::PressType type, int count = 1) {
    for (int i = 0; i < count; ++i) {
        pressAtOnce(type);
        settle();
    }
}

/// `seconds` of the virtual clock, each after the app has settled.
void wait(double seconds) {
    for (double passed = 0; passed < seconds; passed += 1) {
        dispatch::virtualClock()->advance(std::min(1.0, seconds - passed));
        settle();
    }
}

/// The history entry of `key` in the user-data service's state for the family account, or null.
const json::Value* historyEntry(const json::Value& state, const std::string& key) {
    const json::Value* kolvo = state.find("kolvo");
    const json::Value* history = kolvo ? kolvo->find("history") : nullptr;
    const json::Value* family = history ? history->find("acct-family") : nullptr;
    if (!family || !family->isArray()) return nullptr;
    for (const auto& entry : family->asArray()) {
        const json::Value* found = entry.find("key");
        if (found && found->isString() && found->asString() == key) return &entry;
    }
    return nullptr;
}

/// How the user-data service treats the progress write of Menu, and how the quit goes.
struct QuitRow {
    const char* name;
    /// The service holds the write until the quit's wait turns the main loop, then answers it after this many real
    /// milliseconds; none: it refuses the write at once with a 503, before the quit.
    std::optional<int> answerAfterMs;
    /// The quit's limit, in real seconds.
    double limitSeconds;
    /// The main loop keeps getting work all through the wait, as it does while a burst of answers comes in.
    bool busyLoop = false;
    /// Progress writes of another episode asked for as the viewer quits, many more than the services' host has places
    /// for: the services hold the first with Menu's, the others wait their turn in the app, and fail one after
    /// another once the services have stopped. Each prints its failure.
    int moreWrites = 0;
    /// The viewer asks again to stop (a second Ctrl-C) as soon as the quit waits; the service then never answers.
    bool askedAgain = false;
    /// What the services' state holds at the end, in whole seconds.
    std::int64_t savedProgress;
    /// Whether the quit waited (and said so), and the line it printed for each write it left unsaved.
    bool waits;
    std::vector<std::string> unsaved;
};

void PrintTo(const QuitRow& row, std::ostream* out) {
    *out << row.name;
}

const std::string kMenuWrite = "the progress of HRBL0301 at 320 s";

class QuitAfterSeekBurstTest : public ::testing::TestWithParam<QuitRow> {};

TEST_P(QuitAfterSeekBurstTest, QuittingSoonAfterLeavingThePlayer) {
    const QuitRow& row = GetParam();
    const testing_support::TempDir data;
    foundation::ProcessInfo::processInfo()->setArguments({"orvio_tv_quit_test", "--data-dir", data.path().string()});
    auto launch = AppLaunch::start({});
    ASSERT_TRUE(launch.has_value()) << launch.error().message;
    foundation::console::Capture printed;
    std::vector<std::string> told;
    std::uint64_t stopRequests = 0;
    AppQuit quit{row.limitSeconds, [&told](const std::string& line) { told.push_back(line); },
                 [&stopRequests] { return stopRequests; }};
    bool drove = false;
    // Work that posts its next part each turn while the quit waits (bounded, so that a wait that never ends shows as a
    // failure rather than a hang).
    auto keepBusy = std::make_shared<bool>(row.busyLoop);
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::function<void()> busy = [&busy, keepBusy, busyUntil] {
        if (*keepBusy && std::chrono::steady_clock::now() < busyUntil) dispatch::Queue::main().async(busy);
    };
    DrivingHost host([&] {
        settle();
        // A fresh device: the login prompt, the link screen, linked by the services 15 s later.
        ASSERT_NE(screen().find("EASY, GET STARTED"), std::string::npos) << screen();
        press(ui::PressType::select);
        wait(16);
        ASSERT_NE(screen().find("Who's watching"), std::string::npos) << screen();
        press(ui::PressType::downArrow);
        press(ui::PressType::select);
        wait(2);
        ASSERT_NE(screen().find("@JEXHomeViewController"), std::string::npos) << screen();
        // Down to the watchlist's show; its main button plays Series 3 Episode 1.
        press(ui::PressType::downArrow, 3);
        ASSERT_NE(screen().find("VELTextStyledLabel \"Watchlist\""), std::string::npos) << screen();
        press(ui::PressType::select);
        wait(3);
        ASSERT_NE(screen().find("* JEXCaptionButtonView label=\"Watch Series 3 Episode 1,"), std::string::npos)
            << screen();
        press(ui::PressType::select);
        wait(5);
        ASSERT_NE(screen().find("@JEXPlayerViewController"), std::string::npos) << screen();
        // The burst: every press a seek whose analytics go to every collector, nothing let settle between them;
        // the last 30 leave the playhead near 5:00.
        for (int i = 0; i < 86; ++i) pressAtOnce(ui::PressType::rightArrow);
        for (int i = 0; i < 300; ++i) pressAtOnce(ui::PressType::leftArrow);
        for (int i = 0; i < 30; ++i) pressAtOnce(ui::PressType::rightArrow);
        auto& loop = dispatch::RunLoop::main();
        loop.runUntilIdle();
        wait(20);
        ASSERT_NE(screen().find("@JEXPlayerViewController"), std::string::npos) << screen();
        auto& control = (*launch)->server()->control();
        services::FaultRule slow;
        slow.method = "PATCH";
        slow.path = "/kolvo/v2/history/";
        slow.match = services::PathMatch::prefix;
        if (!row.answerAfterMs) {
            // Refused: its failure is delivered before the viewer quits.
            slow.status = 503;
            control.addFault(slow);
            pressAtOnce(ui::PressType::menu);
            settle();
            wait(0.3);
            drove = true;
            return;
        }
        // The user-data service slow to answer: it holds the progress write of Menu until the main loop turns again.
        slow.hold = true;
        slow.delayMs = *row.answerAfterMs;
        control.addFault(slow);
        pressAtOnce(ui::PressType::menu);
        loop.runUntilIdle();
        // 0.3 s later the viewer quits, with the analytics of the burst still going and the write held.
        const dispatch::ExpectHeldRequests held(1);
        for (int step = 0; step < 6; ++step) {
            dispatch::virtualClock()->advance(0.05);
            loop.runUntilIdle();
        }
        const std::string holding = control.faults().front().id;
        ASSERT_TRUE(control.waitUntilHeld(holding));
        // Each of another video (one video's saves would go one at a time, the newest waiting).
        for (int i = 0; i < row.moreWrites; ++i) {
            JEXKolvoManager::shared()->updateVideoProgress(
                otherVideo(i), 1001, 61 + i, false, [i](const core::Result<bool, JEXKolvoInteractError>& result) {
                    if (!result) foundation::console::print("write " + std::to_string(i) + " failed");
                });
        }
        // The first of them fill the host's places (4 for the app's session) beside Menu's, all held.
        if (row.moreWrites > 0) ASSERT_TRUE(control.waitUntilHeld(holding, std::min(4, 1 + row.moreWrites)));
        // The service lets them go once the main loop turns again (only while quitting waits for the writes), and then
        // takes its time to answer; or the viewer asks again to stop then.
        if (row.askedAgain) {
            dispatch::Queue::main().async([&stopRequests] { ++stopRequests; });
        } else {
            dispatch::Queue::main().async([&control] { control.clearFaults(); });
        }
        if (row.busyLoop) dispatch::Queue::main().async(busy);
        drove = true;
    });
    const auto quitAt = std::chrono::steady_clock::now();
    (*launch)->run(host, {}, quit);
    const auto quitTook = std::chrono::steady_clock::now() - quitAt;
    *keepBusy = false;
    dispatch::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(drove);

    // Once the run is over nothing more is printed: the writes the stopped services left have printed their end.
    const auto atTheEnd = printed.lines();
    dispatch::settle(std::chrono::milliseconds(60000));
    EXPECT_EQ(printed.lines().size(), atTheEnd.size()) << "printed after the run: " << printed.lines().back();

    std::vector<std::string> expectedUnsaved = row.unsaved;
    for (int i = 0; i < row.moreWrites; ++i)
        expectedUnsaved.push_back("the progress of " + otherVideo(i) + " at " + std::to_string(61 + i) + " s");
    std::vector<std::string> unsaved;
    for (const auto& line : atTheEnd)
        if (line.rfind(AppLaunch::kWriteNotSentPrefix, 0) == 0)
            unsaved.push_back(line.substr(std::string(AppLaunch::kWriteNotSentPrefix).size()));
    EXPECT_EQ(unsaved, expectedUnsaved);
    char waits[256];
    std::snprintf(waits, sizeof waits, AppLaunch::kQuitWaitsLine, row.limitSeconds);
    std::vector<std::string> expectedTold;
    if (row.waits) expectedTold.push_back(waits);
    if (row.askedAgain) expectedTold.push_back(AppLaunch::kQuitHurriedLine);
    EXPECT_EQ(told, expectedTold);
    if (row.askedAgain) {
        // The wait ended when the viewer asked, not at its limit.
        EXPECT_LT(quitTook, std::chrono::duration<double>(row.limitSeconds / 2)) << "the second ask was not heard";
    }

    // The services have stopped, their state written; the episode's place is in it.
    const json::Value state = (*launch)->server()->control().state();
    const json::Value* entry = historyEntry(state, "HRBL0301");
    ASSERT_NE(entry, nullptr) << "no history of HRBL0301";
    const json::Value* progress = entry->find("progress");
    ASSERT_TRUE(progress && progress->ifInt64()) << "no whole seconds of progress";
    EXPECT_EQ(*progress->ifInt64(), row.savedProgress) << json::serialize(*entry).value_or("");
}

const QuitRow kRows[] = {
    // The place is kept: the quit waits for the answer, 0.5 s into its 3 s.
    {.name = "AnsweredWithinTheLimit",
     .answerAfterMs = 500,
     .limitSeconds = AppLaunch::kQuitWritesSeconds,
     .savedProgress = 320,
     .waits = true,
     .unsaved = {}},
    // The limit holds however busy the loop is: the writes are left, and said to be; those the services never saw
    // fail once they have stopped, and say so before the run is over.
    {.name = "AnsweredAfterTheLimit",
     .answerAfterMs = 500,
     .limitSeconds = 0.2,
     .busyLoop = true,
     .moreWrites = 40,
     .savedProgress = 300,
     .waits = true,
     .unsaved = {kMenuWrite}},
    // A refused write is over at once: nothing to wait for, nothing said to be unsaved.
    {.name = "Refused",
     .answerAfterMs = std::nullopt,
     .limitSeconds = AppLaunch::kQuitWritesSeconds,
     .savedProgress = 300,
     .waits = false,
     .unsaved = {}},
    // A second Ctrl-C ends the wait, and the write left is said to be.
    {.name = "AskedAgainToStop",
     .answerAfterMs = 60000,
     .limitSeconds = 30,
     .askedAgain = true,
     .savedProgress = 300,
     .waits = true,
     .unsaved = {kMenuWrite}},
};

INSTANTIATE_TEST_SUITE_P(Answers, QuitAfterSeekBurstTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<QuitRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvio
