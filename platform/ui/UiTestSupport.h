/*
 * Gives tests a harness that lives strictly inside the main-loop fixture's set-up and tear-down,
 * readable geometry in failure messages, and controllers whose callbacks land in one ordered log.
 */
#pragma once
// Shared by the ui tests: a virtual-clock fixture with a harness (window on screen), and a controller that logs
// its appearance callbacks into a shared event list.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/MainLoopTest.h"
#include "ui/Harness.h"
#include "ui/ViewController.h"

namespace ui {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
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

using Events = std::vector<std::string>;

class UiTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Built after the base set-up and, in TearDown, destroyed before the base tear-down, so
        // the harness never outlives what the base prepared.
        harness.emplace();
    }
    void TearDown() override {
        harness.reset();
        MainLoopTest::TearDown();
    }
    // Valid only between SetUp and TearDown; outside them the optional is empty.
    ui::testing::Harness& h() { return *harness; }

    std::optional<ui::testing::Harness> harness;
};

/// A controller that logs "<name> willAppear" and the like.
class LoggingController : public ViewController {
public:
    // The log must not be null, as the callbacks and the destructor write to it unchecked. Sharing
    // ownership keeps it alive for the final "released" entry.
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
