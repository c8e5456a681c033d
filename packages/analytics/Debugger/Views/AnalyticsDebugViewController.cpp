/*
 * Builds the debug screen and the overlay out of toolkit views. The screen controller lays out a
 * text area and a close button bound to its model, and add embeds it in a host controller. The
 * overlay is a single shared text view: showOrHideAnalyticsView finds or creates the adapter for a
 * view, and AnalyticsDebugger decides whether that adapter attaches or detaches it. The
 * topViewController functions find the controller in front, whose view appTopView returns.
 */
#include "analytics/Debugger/Views/AnalyticsDebugViewController.h"

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Debugger/DebugViewIndentifiers.h"
#include "core/RawTable.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/Window.h"

namespace analytics {
namespace {

std::string debugViewIdentifier(DebugViewIndentifiers id) {
    return std::string(core::toRaw(id));
}

/// The overlay on one view: attaches the one overlay text view filling it, in front. Kept on the view (as an
/// attachment) so that it lives while the view does.
class ViewOverlayHost final : public AnalyticsDebugOverlayHost {
public:
    // The view owns this adapter through its attachment, so the reference back is weak; a strong
    // one would form a cycle and keep both alive.
    explicit ViewOverlayHost(std::weak_ptr<ui::View> view) : view_(std::move(view)) {}

    void attachOverlay(const std::string& text) override {
        const auto view = view_.lock();
        if (!view) return;
        const auto overlay = analyticsOverlayTextView();
        overlay->setText(text);
        // Added before the constraints, so both views are in one hierarchy when the constraints
        // between them are activated.
        view->addSubview(overlay);
        // Kept in a member so that detachOverlay can deactivate exactly these.
        constraints_ = {
            overlay->anchors().width().constraintEqualTo(view->anchors().width()),
            overlay->anchors().height().constraintEqualTo(view->anchors().height()),
            overlay->anchors().centerX().constraintEqualTo(view->anchors().centerX()),
            overlay->anchors().centerY().constraintEqualTo(view->anchors().centerY()),
        };
        ui::Constraint::activate(constraints_);
        view->bringSubviewToFront(overlay);
    }
    void detachOverlay() override {
        // Its constraints to this view go with it, so that it fills the next view it is shown on.
        ui::Constraint::deactivate(constraints_);
        constraints_.clear();
        // Uses the shared overlay and not view_, so detaching does not depend on locking the view.
        const auto overlay = analyticsOverlayTextView();
        if (overlay->superview()) overlay->removeFromSuperview();
    }

private:
    std::weak_ptr<ui::View> view_;
    std::vector<std::shared_ptr<ui::Constraint>> constraints_;
};

// Only the address serves as the attachment key; the value is not read.
const int kOverlayHostKey = 0;

}  // namespace

// Making the model installs the holder's change hook, so the newest screen is the one that gets
// refreshes.
AnalyticsDebugViewController::AnalyticsDebugViewController(bool withCloseButtonShown, double viewAlpha)
    : model_(AnalyticsDebugViewModel::make(withCloseButtonShown, viewAlpha)) {}

// Creates the text view on first use and returns the same one afterwards. The model's text
// callback is set in that first call, so it is installed once per screen.
std::shared_ptr<ui::TextView> AnalyticsDebugViewController::debugStreamTextView() {
    if (!textView_) {
        textView_ = ui::make<ui::TextView>();
        textView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        textView_->setUserInteractionEnabled(true);
        textView_->setBackgroundColor(ui::Color::black());
        textView_->setTextColor(ui::Color::white());
        textView_->setIsAccessibilityElement(true);
        textView_->setAccessibilityIdentifier(debugViewIdentifier(DebugViewIndentifiers::TextView));
        // The callback fires only on later refreshes, so the text already held has to be set here.
        textView_->setText(model_->text());
        // The model refreshes on the main queue; the text area follows while the screen lives.
        std::weak_ptr<ui::TextView> weak = textView_;
        // The holder's hook can keep the model alive after the screen is gone; a strong capture
        // here would keep the text view alive with it.
        model_->setTextChanged([weak](const std::string& text) {
            if (const auto view = weak.lock()) view->setText(text);
        });
    }
    return textView_;
}

std::shared_ptr<ui::Button> AnalyticsDebugViewController::closeButton() {
    if (!closeButton_) {
        closeButton_ = ui::make<ui::Button>();
        closeButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
        closeButton_->setTitle(std::string(AnalyticsDebugViewModel::closeButtonTitle), ui::ControlState::normal);
        closeButton_->setIsAccessibilityElement(true);
        closeButton_->setAccessibilityIdentifier(debugViewIdentifier(DebugViewIndentifiers::CloseButton));
        // The controller owns the button and the button owns this action, so a strong reference
        // would be a cycle. weak_from_this also needs the controller to be held by a shared_ptr
        // already, so this must not run from the constructor.
        std::weak_ptr<ui::Object> weak = weak_from_this();
        closeButton_->addAction(ui::ControlEvent::touchUpInside, "closeTapped", [weak](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<AnalyticsDebugViewController>(weak.lock())) self->closeTapped();
        });
    }
    return closeButton_;
}

// Both subviews are added before any constraint is activated, since the constraints tie them to
// the root and to each other.
void AnalyticsDebugViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto root = view();
    const auto text = debugStreamTextView();
    const auto button = closeButton();
    root->addSubview(text);
    root->addSubview(button);
    constexpr auto padding = AnalyticsDebugViewModel::padding;
    // Right and bottom paddings are negative because they are offsets from the far edges: a
    // trailing offset of -16 ends the text 16 inside the root. The text's bottom hangs on the
    // button's top, not on the root.
    ui::Constraint::activate({
        text->anchors().leading().constraintEqualTo(root->anchors().leading(), padding.left),
        text->anchors().trailing().constraintEqualTo(root->anchors().trailing(), padding.right),
        text->anchors().top().constraintEqualTo(root->anchors().top(), padding.top),
        text->anchors().bottom().constraintEqualTo(button->anchors().top(), padding.bottom),
    });
    // The button's bottom is 16 above the root's, its height is 44 and the text ends 16 above it,
    // which gives the model's textAreaBottomInset of 76.
    ui::Constraint::activate({
        button->anchors().leading().constraintEqualTo(root->anchors().leading(), padding.left),
        button->anchors().trailing().constraintEqualTo(root->anchors().trailing(), padding.right),
        button->anchors().height().constraintEqualToConstant(AnalyticsDebugViewModel::closeButtonHeight),
        button->anchors().bottom().constraintEqualTo(root->anchors().bottom(), padding.bottom),
    });
    // Hiding leaves the constraints active, so the text area keeps the same size with or without
    // the button.
    button->setHidden(model_->isCloseButtonHidden());
    root->setBackgroundColor(ui::Color::darkGray());
    root->setAlpha(model_->viewAlpha());
    root->setUserInteractionEnabled(model_->isUserInteractionEnabled());
}

// Embeds a new screen in the host: child first, then its view in front of the host's other
// subviews, then the notice that the move is complete. Both controllers' views are in place before
// any layout code runs.
std::shared_ptr<AnalyticsDebugViewController> AnalyticsDebugViewController::add(
    const std::shared_ptr<ui::ViewController>& host, bool showCloseButton,
    const std::function<void(ui::View&)>& layoutConfigurator) {
    auto screen = ui::make<AnalyticsDebugViewController>(showCloseButton);
    host->addChild(screen);
    host->view()->addSubview(screen->view());
    host->view()->bringSubviewToFront(screen->view());
    screen->didMoveToParent(host.get());
    // A given configurator replaces the default layout completely: align is skipped, along with
    // its switch to constraint-based layout.
    if (layoutConfigurator) {
        layoutConfigurator(*screen->view());
    } else {
        align(*screen->view(), *host->view());
    }
    return screen;
}

// Centres and sizes one view to match the other. Turning off the translated autoresizing mask
// keeps it from adding constraints that compete with these four.
void AnalyticsDebugViewController::align(ui::View& view, ui::View& with) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate({
        view.anchors().centerX().constraintEqualTo(with.anchors().centerX()),
        view.anchors().centerY().constraintEqualTo(with.anchors().centerY()),
        view.anchors().width().constraintEqualTo(with.anchors().width()),
        view.anchors().height().constraintEqualTo(with.anchors().height()),
    });
}

// Follows containers and presentations down to the controller in front. With a tab bar whose
// selected tab is a navigation controller, it goes to that tab, then to its visible controller,
// then to whatever that one presents. A null base comes back as null, which ends the recursion for
// an empty navigation controller.
std::shared_ptr<ui::ViewController> topViewController(std::shared_ptr<ui::ViewController> base) {
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(base)) {
        return topViewController(navigation->visibleViewController());
    }
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(base)) {
        // Without a selected tab the search goes on below, so a controller presented by the tab
        // bar itself can still be found.
        if (auto selected = tabs->selectedViewController()) return topViewController(selected);
    }
    if (base) {
        if (auto presented = base->presentedViewController()) return topViewController(presented);
    }
    return base;
}

std::shared_ptr<ui::ViewController> topViewController() {
    const auto window = ui::Application::shared().keyWindow();
    // No key window gives a null base and so a null result, which appTopView passes on as a null
    // view.
    return topViewController(window ? window->rootViewController() : nullptr);
}

std::shared_ptr<ui::View> appTopView() {
    const auto top = topViewController();
    return top ? top->view() : nullptr;
}

// Made on first use and then kept by the static, so every adapter works on the same view and the
// overlay can be in only one place at a time. The text is not set here; attachOverlay does that on
// each showing.
std::shared_ptr<ui::TextView> analyticsOverlayTextView() {
    static std::shared_ptr<ui::TextView> overlay;  // main thread only
    if (!overlay) {
        overlay = ui::make<ui::TextView>();
        // The overlay covers the whole view, so it must not take the input meant for the content
        // beneath it.
        overlay->setUserInteractionEnabled(false);
        overlay->setAccessibilityIdentifier(debugViewIdentifier(DebugViewIndentifiers::TextView));
        overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
        overlay->layer().setOpacity(0.5);
        overlay->setBackgroundColor(ui::Color::black());
        overlay->setTextColor(ui::Color::white());
    }
    return overlay;
}

// Toggles the overlay from a view, creating its adapter the first time. AnalyticsDebugger holds
// the adapter only weakly, so the attachment is what keeps it alive between calls. Once the view
// and its adapter are gone, the debugger sees no current host and the next call shows the overlay
// again.
void showOrHideAnalyticsView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto* host = view->attachment<std::shared_ptr<ViewOverlayHost>>(&kOverlayHostKey);
    if (!host) {
        view->setAttachment(&kOverlayHostKey, std::make_shared<ViewOverlayHost>(view));
        // Read back so that host points to the stored pointer, as it does when the adapter was
        // already there.
        host = view->attachment<std::shared_ptr<ViewOverlayHost>>(&kOverlayHostKey);
    }
    AnalyticsDebugger::sharedInstance()->showOrHideAnalyticsView(*host);
}

}  // namespace analytics
