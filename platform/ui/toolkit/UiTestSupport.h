#pragma once
// Shared by the ui tests: a virtual-clock fixture with a harness (window on screen), and a controller that logs
// its appearance callbacks into a shared event list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/MainLoopTest.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/ViewController.h"

namespace ui {
inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) {
    *os << "(" << s.width << "x" << s.height << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << "," << r.origin.y << "," << r.size.width << "," << r.size.height << ")";
}
}  // namespace ui

namespace ui::test {

/// One of this test executable's own (disabled) cases, run again in a child process: the executable's path, the
/// environment less GoogleTest's variables plus `extraEnvironment` and TERM, and the arguments that select `test`.
/// Everything is made before a fork, so that after it the child only calls `execve(exe, argv(), envp())`.
class ChildTestCommand {
public:
    ChildTestCommand(const std::string& test, const std::vector<std::string>& extraEnvironment,
                     const std::vector<std::string>& extraArguments = {}) {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return;
        exe_.assign(path, static_cast<std::size_t>(length));
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("GTEST_", 0) != 0) environment_.emplace_back(*e);
        environment_.insert(environment_.end(), extraEnvironment.begin(), extraEnvironment.end());
        environment_.push_back("TERM=xterm-256color");
        arguments_ = {exe_, "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
        arguments_.insert(arguments_.end(), extraArguments.begin(), extraArguments.end());
        for (auto& e : environment_) envp_.push_back(e.data());
        envp_.push_back(nullptr);
        for (auto& a : arguments_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
    }
    ChildTestCommand(const ChildTestCommand&) = delete;
    ChildTestCommand& operator=(const ChildTestCommand&) = delete;

    bool found() const { return !exe_.empty(); }
    const char* exe() const { return exe_.c_str(); }
    char* const* argv() const { return argv_.data(); }
    char* const* envp() const { return envp_.data(); }

private:
    std::string exe_;
    std::vector<std::string> environment_, arguments_;
    std::vector<char*> envp_, argv_;
};

using Events = std::vector<std::string>;

class UiTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        harness.emplace();
    }
    void TearDown() override {
        harness.reset();
        MainLoopTest::TearDown();
    }
    ui::testing::Harness& h() { return *harness; }

    std::optional<ui::testing::Harness> harness;
};

/// A controller that logs "<name> willAppear" and the like.
class LoggingController : public ViewController {
public:
    LoggingController(std::string name, std::shared_ptr<Events> log) : name_(std::move(name)), log_(std::move(log)) {}
    ~LoggingController() override { log_->push_back(name_ + " released"); }
    std::string typeName() const override { return typeName_.empty() ? "LoggingController" : typeName_; }
    void setTypeName(std::string n) { typeName_ = std::move(n); }
    const std::string& name() const { return name_; }

    void viewDidLoad() override { log_->push_back(name_ + " didLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + " didDisappear"); }

private:
    std::string name_;
    std::string typeName_;
    std::shared_ptr<Events> log_;
};

}  // namespace ui::test
