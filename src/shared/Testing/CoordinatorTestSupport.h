#pragma once
// Small coordinators and view controllers for tests of the coordinator tree and routing: a screen coordinator
// whose view controller forwards its dismissal (the chain screens build), a root coordinator over any view
// controller, an event log, and a fixture with a window on the app test's virtual clock and a screen-coordinator
// table that is put back after each test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/Core/JEXCoordinator.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Testing/AppTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio::testing {

using EventLog = std::vector<std::string>;

/// A screen's view controller: logs "<name> dismissed" and forwards the dismissal to its coordinator.
class TestScreenViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    TestScreenViewController(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    std::string typeName() const override { return "TestScreen(" + name_ + ")"; }
    void didDismissViewController(ui::ViewController& controller) override {
        log_->push_back(name_ + " dismissed");
        if (auto d = coordinator.lock()) d->didDismissViewController(controller);
    }
    const std::string& name() const { return name_; }

    std::weak_ptr<JEXViewControllerDismissable> coordinator;

private:
    std::string name_;
    std::shared_ptr<EventLog> log_;
};

/// A screen coordinator for any screen type: its screen is a `TestScreenViewController`; `start()` logs
/// "<name> start". `acceptsDelegate` says whether it is one of the coordinators whose dismissal delegate
/// routing sets.
class TestScreenCoordinator : public JEXScreenCoordinator, public JEXViewControllerDismissable {
public:
    static std::shared_ptr<TestScreenCoordinator> make(JEXScreenType type, std::string name,
                                                       std::shared_ptr<EventLog> log, bool acceptsDelegate = true);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return viewController_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return viewController_; }
    /// Logs "<name> start", with " (kept, delegate)" parts telling whether its parent keeps it and whether its
    /// dismissal delegate is set at that moment.
    void start() override {
        ++starts;
        std::string line = name_ + " start";
        if (auto parent = parentCoordinator()) {
            for (const auto& c : parent->childCoordinators()) {
                if (c.get() == this) line += " (kept)";
            }
        }
        if (delegate()) line += " (delegate)";
        log_->push_back(line);
    }
    void didDismissViewController(ui::ViewController&) override { requestDismissalFromDelegate(); }

    const std::string& name() const { return name_; }
    const std::shared_ptr<TestScreenViewController>& screen() const { return viewController_; }
    int starts = 0;

protected:
    TestScreenCoordinator(JEXScreenType type, std::string name, std::shared_ptr<EventLog> log)
        : JEXScreenCoordinator(std::move(type)), name_(std::move(name)), log_(std::move(log)) {}

private:
    std::string name_;
    std::shared_ptr<EventLog> log_;
    std::shared_ptr<TestScreenViewController> viewController_;
};

/// The same, one of the coordinators whose dismissal delegate routing sets.
class AcceptingTestScreenCoordinator final : public TestScreenCoordinator, public JEXAcceptsDismissalDelegate {
public:
    AcceptingTestScreenCoordinator(JEXScreenType type, std::string name, std::shared_ptr<EventLog> log)
        : TestScreenCoordinator(std::move(type), std::move(name), std::move(log)) {}
};

/// The same, outside the accepting set (as search, watch-live and playlist detail are).
class PlainTestScreenCoordinator final : public TestScreenCoordinator {
public:
    PlainTestScreenCoordinator(JEXScreenType type, std::string name, std::shared_ptr<EventLog> log)
        : TestScreenCoordinator(std::move(type), std::move(name), std::move(log)) {}
};

inline std::shared_ptr<TestScreenCoordinator> TestScreenCoordinator::make(JEXScreenType type, std::string name,
                                                                          std::shared_ptr<EventLog> log,
                                                                          bool acceptsDelegate) {
    std::shared_ptr<TestScreenCoordinator> c;
    if (acceptsDelegate) {
        c = std::make_shared<AcceptingTestScreenCoordinator>(std::move(type), name, log);
    } else {
        c = std::make_shared<PlainTestScreenCoordinator>(std::move(type), name, log);
    }
    c->viewController_ = ui::make<TestScreenViewController>(name, log);
    c->viewController_->coordinator = std::static_pointer_cast<JEXViewControllerDismissable>(c);
    return c;
}

/// A coordinator over a given root view controller (a navigation controller, or a plain screen).
class TestRootCoordinator final : public JEXCoordinator {
public:
    explicit TestRootCoordinator(std::shared_ptr<ui::ViewController> root) : root_(std::move(root)) {}
    std::shared_ptr<ui::ViewController> rootViewController() const override { return root_; }
    void start() override { ++starts; }
    int starts = 0;

private:
    std::shared_ptr<ui::ViewController> root_;
};

/// The app test fixture with a key window and a screen-coordinator table restored after each test. Rows made
/// with `addRow` build `TestScreenCoordinator`s named "<case>#<n>" and remember them in `built`.
class CoordinatorFixture : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        harness.emplace();
        tableScope.emplace();
        ui::ViewController::refusedPresentations().clear();
    }
    void TearDown() override {
        built.clear();
        tableScope.reset();
        harness.reset();
        AppTest::TearDown();
    }

    /// A row for `tag` whose coordinators accept a dismissal delegate or not.
    void addRow(JEXScreenType::Tag tag, const std::string& name, bool acceptsDelegate = true) {
        JEXScreenCoordinatorTable::shared().setRow(tag, [this, name, acceptsDelegate](const JEXScreenType& type) {
            auto c =
                TestScreenCoordinator::make(type, name + "#" + std::to_string(built.size() + 1), log, acceptsDelegate);
            built.push_back(c);
            return std::static_pointer_cast<JEXCoordinator>(c);
        });
    }
    ui::testing::Harness& h() { return *harness; }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::vector<std::weak_ptr<TestScreenCoordinator>> built;
    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> tableScope;
};

}  // namespace orvio::testing
