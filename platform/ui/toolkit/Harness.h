#pragma once
// The UI test harness: a virtual clock (the one installed, or its own), a screen-sized key window, the main loop
// driven turn by turn, remote presses, focus, finding views, answering alerts, reading the accessibility order and
// the records tests check (animations, refused presentations, constraint diagnostics). Each `describe` first lays
// the window out and runs the layout check (LayoutCheck.h): a finding throws `LayoutFault`, which fails the test
// with the findings' paths.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Responder.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace dispatch {
class VirtualClock;
class Clock;
}  // namespace dispatch

namespace ui::testing {

/// What the harness throws when the layout check finds something (the message lists the findings).
class LayoutFault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    std::shared_ptr<Window> window() const { return window_; }
    /// Makes `controller` the window's root and settles.
    void setRoot(const std::shared_ptr<ViewController>& controller);

    /// Runs the main loop (and waits for background work) until nothing is pending.
    void settle();
    /// One turn of the main loop.
    void runTurn();
    /// Moves the virtual clock forward, running what falls due.
    void advance(double seconds);

    /// A full press (began, then ended), then settles.
    void press(PressType type);
    void pressBegan(PressType type);
    void pressEnded(PressType type);

    /// A full focus update to `view` honouring `shouldUpdateFocus` (or forced); true when focus is there.
    bool focus(const std::shared_ptr<View>& view, bool forced = false);
    std::shared_ptr<View> focusedItem() const;

    /// Views of the window, in tree order (hidden ones included).
    std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& predicate) const;
    std::shared_ptr<View> find(const std::function<bool(const View&)>& predicate) const;
    template <class T>
    std::shared_ptr<T> find(const std::function<bool(const T&)>& predicate = {}) const {
        auto v = find([&](const View& view) {
            auto* t = dynamic_cast<const T*>(&view);
            return t && (!predicate || predicate(*t));
        });
        return std::dynamic_pointer_cast<T>(v);
    }
    std::shared_ptr<View> findByType(const std::string& typeName) const;
    std::shared_ptr<View> findByIdentifier(const std::string& identifier) const;
    /// The first view whose described text is `text`.
    std::shared_ptr<View> findByText(const std::string& text) const;

    /// The alert in front, if any.
    std::shared_ptr<AlertController> presentedAlert() const;
    /// Chooses the front alert's action titled `title` and settles; false when there is no such action.
    bool tapAction(const std::string& title);

    /// The window's description, after the layout check (a finding throws LayoutFault).
    std::string describe(DescribeOptions options = {}) const;
    /// Lays the window out and throws LayoutFault when the layout check finds something.
    void checkLayout() const;
    /// Whether `describe` runs the layout check (on unless a test turns it off).
    void setChecksLayout(bool checks) { checksLayout_ = checks; }

    /// The accessibility labels under `view` in reading order.
    static std::vector<std::string> accessibilityOrder(const View& view);
    /// The screen reader moves its cursor to `element`.
    static void screenReaderFocus(View& element);

    std::vector<RecordedAnimation>& animations() const { return recordedAnimations(); }
    std::vector<RefusedPresentation>& refusedPresentations() const { return ViewController::refusedPresentations(); }
    std::vector<std::string>& constraintDiagnostics() const;
    /// Forgets the records above.
    void clearRecords();

private:
    std::shared_ptr<dispatch::Clock> previousClock_;
    std::shared_ptr<dispatch::VirtualClock> clock_;
    std::shared_ptr<Window> window_;
    bool checksLayout_ = true;
};

}  // namespace ui::testing
