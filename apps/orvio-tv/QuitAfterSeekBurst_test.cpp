// Quitting soon after leaving the player keeps the place in the episode, however much the seeks before it sent and
// however slow the user-data service is to answer: the app started as orvio-tv starts it (AppLaunch, the services in
// this process) on a fresh device and the virtual clock, linked, the account holder's home; the watchlist's show plays
// Series 3 Episode 1, a burst of seeks arrives at once (a paste, a stuck key; the seeks' own saves leave 5:00 saved),
// 20 s more of play, then Menu, whose progress write the user-data service is slow to answer, and 0.3 s later the
// app quits. The services' state then holds the place where the episode was left, 5:20, not 5:00.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "AppLaunch.h"
#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "foundation/ProcessInfo.h"
#include "json/Serialize.h"
#include "json/Value.h"
#include "services/FaultRules.h"
#include "services/Server.h"
#include "testing/TempDir.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Responder.h"
#include "ui/toolkit/Window.h"

namespace orvio {
namespace {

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

TEST(QuitAfterSeekBurstTest, QuittingSoonAfterLeavingThePlayerKeepsThePlace) {
    const testing_support::TempDir data;
    foundation::ProcessInfo::processInfo()->setArguments({"orvio_tv_quit_test", "--data-dir", data.path().string()});
    auto launch = AppLaunch::start({});
    ASSERT_TRUE(launch.has_value()) << launch.error().message;
    bool drove = false;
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
        // The user-data service slow to answer: it holds the progress write of Menu until the main loop turns again.
        auto& control = (*launch)->server()->control();
        services::FaultRule slow;
        slow.method = "PATCH";
        slow.path = "/kolvo/v2/history/";
        slow.match = services::PathMatch::prefix;
        slow.hold = true;
        control.addFault(slow);
        pressAtOnce(ui::PressType::menu);
        loop.runUntilIdle();
        // 0.3 s later the viewer quits, with the analytics of the burst still going and the write held.
        const dispatch::ExpectHeldRequests held(1);
        for (int step = 0; step < 6; ++step) {
            dispatch::virtualClock()->advance(0.05);
            loop.runUntilIdle();
        }
        ASSERT_TRUE(control.waitUntilHeld(control.faults().front().id));
        // The service answers once the main loop turns again: only while quitting waits for the write.
        dispatch::Queue::main().async([&control] { control.clearFaults(); });
        drove = true;
    });
    (*launch)->run(host, {});
    ASSERT_TRUE(drove);

    // The services have stopped, their state written; the episode's place is in it.
    const json::Value state = (*launch)->server()->control().state();
    const json::Value* entry = historyEntry(state, "HRBL0301");
    ASSERT_NE(entry, nullptr) << "no history of HRBL0301";
    const json::Value* progress = entry->find("progress");
    ASSERT_TRUE(progress && progress->ifInt64()) << "no whole seconds of progress";
    EXPECT_EQ(*progress->ifInt64(), 320) << json::serialize(*entry).value_or("");
}

}  // namespace
}  // namespace orvio
