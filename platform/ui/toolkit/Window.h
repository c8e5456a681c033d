#pragma once
// The window: the root of the view tree on the screen, the holder of the root view controller, the focus engine's
// home and the start of press routing. Its safe area is 60 points top and bottom and 80 left and right.
#include <memory>
#include <string>

#include "ui/toolkit/Screen.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"

namespace ui {

class FocusSystem;

class Window : public View {
public:
    explicit Window(Rect frame = Screen::main().bounds());
    ~Window() override;
    void setUp() override;
    std::string typeName() const override { return "Window"; }

    /// Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    /// Replacing the root dismisses the old root's presented chain without animation, runs the disappear and
    /// appear callbacks and resets focus.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    /// The controller whose view is in front: the last presented one, else the root.
    std::shared_ptr<ViewController> frontMostViewController() const;

    EdgeInsets safeAreaInsets() const override { return {60, 80, 60, 80}; }

    FocusSystem& focusSystem() { return *focus_; }
    std::shared_ptr<View> focusedView() const;

    /// Routes a press: to the keyboard while it is up (menu), tap gestures on the focused chain, then the
    /// responders from the focused view up to the application.
    void sendPress(const Press& press);

    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    void setFirstResponder(const std::shared_ptr<Responder>& responder) { firstResponder_ = responder; }

    std::shared_ptr<Responder> nextResponder() const override;

    /// Runs the layout pass now when a view asked for layout (the end-of-turn hook calls it).
    void layoutIfPending();
    void markLayoutPending() { layoutPending_ = true; }

private:
    std::shared_ptr<ViewController> root_;
    std::unique_ptr<FocusSystem> focus_;
    std::weak_ptr<Responder> firstResponder_;
    bool layoutPending_ = true;
    bool visible_ = false;
};

/// Every window alive (weak), in creation order.
std::vector<std::shared_ptr<Window>> allWindows();

namespace detail {
/// Installs the end-of-turn hooks (layout pass, focus updates) once.
void installEndOfTurnHooks();
}  // namespace detail

}  // namespace ui
