#pragma once
// The analytics debug screen: a child view controller laid over a host screen, with a text area showing the
// recorder's latest sent analytics data (refreshed on the main queue after every report) and a "Close" button.
// The screen made last is the one that refreshes (see AnalyticsDebugViewModel).
//
//   auto debug = analytics::AnalyticsDebugViewController::add(homeScreen, /*showCloseButton=*/true);
//   debug->setCloseButtonHandler([weak = std::weak_ptr(debug)] { ... remove it ... });
//
// Beside it, the toggled overlay over any view (`showOrHideAnalyticsView`) and the view of the application's
// top-most controller (`appTopView`).
#include <functional>
#include <memory>

#include "analytics/Debugger/AnalyticsDebugViewModel.h"
#include "analytics/Debugger/AnalyticsDebugger.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"

namespace analytics {

class AnalyticsDebugViewController : public ui::ViewController {
public:
    /// Makes the screen's model (installing its refresh) and sets the text area's text.
    explicit AnalyticsDebugViewController(bool withCloseButtonShown,
                                          double viewAlpha = AnalyticsDebugViewModel::defaultViewAlpha);
    std::string typeName() const override { return "AnalyticsDebugViewController"; }

    /// A new screen (default alpha) added as a child of `host` over its whole view, in front: placed by
    /// `layoutConfigurator` when given, else aligned with the host's view.
    static std::shared_ptr<AnalyticsDebugViewController> add(
        const std::shared_ptr<ui::ViewController>& host, bool showCloseButton,
        const std::function<void(ui::View&)>& layoutConfigurator = {});
    /// Centre and size of `view` equal to those of `with` (its resizing-mask constraints turned off).
    static void align(ui::View& view, ui::View& with);

    const std::function<void()>& closeButtonHandler() const { return model_->closeButtonHandler(); }
    void setCloseButtonHandler(std::function<void()> handler) { model_->setCloseButtonHandler(std::move(handler)); }
    /// Runs the close handler when one is set; the screen does not remove itself.
    void closeTapped() { model_->closeTapped(); }

    /// The text area and the button, made on first use.
    std::shared_ptr<ui::TextView> debugStreamTextView();
    std::shared_ptr<ui::Button> closeButton();
    const AnalyticsDebugViewModel& model() const { return *model_; }

    void viewDidLoad() override;

private:
    std::shared_ptr<AnalyticsDebugViewModel> model_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Button> closeButton_;
};

/// The top-most controller from `base` (default: the key window's root): a navigation controller's visible one,
/// a tab bar controller's selected one, a presented one; else the base itself.
std::shared_ptr<ui::ViewController> topViewController(std::shared_ptr<ui::ViewController> base);
std::shared_ptr<ui::ViewController> topViewController();
/// The view of `topViewController()`, or null.
std::shared_ptr<ui::View> appTopView();

/// Shows the shared debugger's overlay on `view` when it is shown nowhere, hides it when it is shown anywhere;
/// nothing for a null view. The overlay is a half-transparent text view filling the view, in front.
void showOrHideAnalyticsView(const std::shared_ptr<ui::View>& view);
/// The overlay text view (made on first use), for tests and tools.
std::shared_ptr<ui::TextView> analyticsOverlayTextView();

}  // namespace analytics
