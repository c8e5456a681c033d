/*
 * Runs a window on the calling thread under a virtual clock, so that a test controls presses,
 * focus and time step by step. The clock is in place before the window is made, and the window is
 * gone before an earlier clock is put back. Calls that stand for a whole user action settle the
 * queued work before they return, while the finer-grained ones leave that to the caller. Lookups
 * walk the view tree depth first from the window down. describe() can also check the layout and
 * then throws on a fault.
 */
#include "ui/toolkit/Harness.h"

#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/LayoutCheck.h"

namespace ui::testing {

Harness::Harness() {
    dispatch::RunLoop::main().bindToCurrentThread();
    clock_ = dispatch::virtualClock();
    // A virtual clock that is already installed is shared. previousClock_ is set in this branch
    // alone, which is how the destructor knows whether there is a clock to put back.
    if (!clock_) {
        previousClock_ = dispatch::currentClock();
        clock_ = std::make_shared<dispatch::VirtualClock>();
        dispatch::installClock(clock_);
    }
    clearRecords();
    window_ = make<Window>();
    window_->makeKeyAndVisible();
    settle();
}

Harness::~Harness() {
    // The root goes first and the loop is settled while window and clock still exist, so work
    // queued by the teardown can finish.
    window_->setRootViewController(nullptr);
    settle();
    // Another window may have become key in the meantime; that one is left in place.
    if (Application::shared().keyWindow() == window_) Application::shared().setKeyWindow(nullptr);
    window_.reset();
    if (previousClock_) dispatch::installClock(previousClock_);
}

void Harness::setRoot(const std::shared_ptr<ViewController>& controller) {
    window_->setRootViewController(controller);
    settle();
}

void Harness::settle() {
    dispatch::settle();
    dispatch::RunLoop::main().runUntilIdle();
}

void Harness::runTurn() {
    dispatch::RunLoop::main().runOnce();
}

void Harness::advance(double seconds) {
    clock_->advance(seconds);
}

// Neither half settles, so a test can look at the state between them; press() settles once after
// both.
void Harness::pressBegan(PressType type) {
    window_->sendPress({type, PressPhase::began});
}
void Harness::pressEnded(PressType type) {
    window_->sendPress({type, PressPhase::ended});
}

void Harness::press(PressType type) {
    pressBegan(type);
    pressEnded(type);
    settle();
}

bool Harness::focus(const std::shared_ptr<View>& view, bool forced) {
    // Runs updates that are already waiting, so that they cannot take effect after this request
    // and move focus off the view again.
    window_->focusSystem().runPending();
    return window_->focusSystem().updateFocus(view, FocusHeading::none, forced);
}

std::shared_ptr<View> Harness::focusedItem() const {
    return window_->focusedView();
}

namespace {
// A view is tested before its children, so results come in tree order. With firstOnly the check at
// the top also ends the loops of the callers further up.
void collect(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& predicate,
             std::vector<std::shared_ptr<View>>& out, bool firstOnly) {
    if (firstOnly && !out.empty()) return;
    if (predicate(*view)) {
        out.push_back(view);
        if (firstOnly) return;
    }
    for (const auto& child : view->subviews()) collect(child, predicate, out, firstOnly);
}
}  // namespace

std::vector<std::shared_ptr<View>> Harness::findAll(const std::function<bool(const View&)>& predicate) const {
    std::vector<std::shared_ptr<View>> out;
    collect(window_, predicate, out, false);
    return out;
}

std::shared_ptr<View> Harness::find(const std::function<bool(const View&)>& predicate) const {
    std::vector<std::shared_ptr<View>> out;
    collect(window_, predicate, out, true);
    return out.empty() ? nullptr : out.front();
}

std::shared_ptr<View> Harness::findByType(const std::string& typeName) const {
    return find([&](const View& v) { return v.typeName() == typeName; });
}

std::shared_ptr<View> Harness::findByIdentifier(const std::string& identifier) const {
    return find([&](const View& v) { return v.accessibilityIdentifier() == identifier; });
}

std::shared_ptr<View> Harness::findByText(const std::string& text) const {
    return find([&](const View& v) {
        DescribeInfo info;
        v.describeContent(info);
        return info.text == text;
    });
}

std::shared_ptr<AlertController> Harness::presentedAlert() const {
    return std::dynamic_pointer_cast<AlertController>(window_->frontMostViewController());
}

bool Harness::tapAction(const std::string& title) {
    auto alert = presentedAlert();
    // No alert and no action with that title both end in false, with nothing chosen and nothing
    // settled.
    auto action = alert ? alert->action(title) : nullptr;
    if (!action) return false;
    alert->choose(action);
    settle();
    return true;
}

std::string Harness::describe(DescribeOptions options) const {
    if (checksLayout_) checkLayout();
    return ui::describe(*window_, options);
}

void Harness::checkLayout() const {
    // Finishes pending layout first, so that the findings describe final frames.
    window_->layoutIfNeeded();
    const auto findings = layoutFindings(*window_);
    if (findings.empty()) return;
    // Uses the free function ui::describe, because the member would run this check again and
    // recurse.
    throw LayoutFault("the layout check found " + std::to_string(findings.size()) + " fault(s):\n" +
                      formatLayoutFindings(findings) + "the screen:\n" + ui::describe(*window_, {.frames = true}));
}

namespace {
// A hidden view drops out with its whole subtree. An accessibility element counts as a leaf: its
// label is added, empty when it has none, and its children are not visited. An explicit order
// replaces the subviews, with null entries skipped.
void readingOrder(const View& view, std::vector<std::string>& out) {
    if (!view.isShown() || view.accessibilityElementsHidden()) return;
    if (view.isAccessibilityElement()) {
        out.push_back(view.accessibilityLabel().value_or(""));
        return;
    }
    if (const auto& explicitOrder = view.accessibilityElements()) {
        for (const auto& element : *explicitOrder)
            if (element) readingOrder(*element, out);
        return;
    }
    for (const auto& child : view.subviews()) readingOrder(*child, out);
}
}  // namespace

// Handles the start view like readingOrder but without the test for hidden views, so asking about
// a view that is itself hidden does not give an empty list for that reason.
std::vector<std::string> Harness::accessibilityOrder(const View& view) {
    std::vector<std::string> out;
    if (view.isAccessibilityElement()) {
        out.push_back(view.accessibilityLabel().value_or(""));
        return out;
    }
    if (const auto& explicitOrder = view.accessibilityElements()) {
        for (const auto& element : *explicitOrder)
            if (element) readingOrder(*element, out);
        return out;
    }
    for (const auto& child : view.subviews()) readingOrder(*child, out);
    return out;
}

void Harness::screenReaderFocus(View& element) {
    element.accessibilityElementDidBecomeFocused();
}

std::vector<std::string>& Harness::constraintDiagnostics() const {
    // The ui:: prefix is needed: the bare name would mean this member and call itself.
    return ui::constraintDiagnostics();
}

void Harness::clearRecords() {
    // These lists live outside the harness, so without clearing, a new harness would see the
    // records of an earlier one.
    recordedAnimations().clear();
    ViewController::refusedPresentations().clear();
    ui::constraintDiagnostics().clear();
}

}  // namespace ui::testing
