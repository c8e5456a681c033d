#pragma once
// One category page: a heading with the category's title over the rails of the category view model (no hero
// carousel). It reports the screen view once per appearance (as soon as a loaded model is there) and passes
// selected links on to its delegate.
//
// Main thread only.
#include <memory>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/Category/JEXCategoryViewModel.h"
#include "ui/ViewController.h"

namespace orvio {

class JEXCategoryViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
};

class JEXCategoryViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    JEXCategoryViewController();
    std::string typeName() const override { return "JEXCategoryViewController"; }

    const std::shared_ptr<JEXCategoryViewModel>& categoryViewModel() const { return categoryViewModel_; }
    void setCategoryViewModel(std::shared_ptr<JEXCategoryViewModel> model);

    void showSpinner(bool show = true, bool fullscreen = false);
    bool isSpinnerShown() const { return spinnerShown_; }

    void didSelectNavigationLink(const JEXLink& link);
    void didDismissViewController(ui::ViewController& controller) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::weak_ptr<JEXCategoryViewControllerDelegate> delegate;
    analytics::AnalyticsEmitter emitter;

private:
    void emitScreenViewIfNeeded();

    std::shared_ptr<JEXCategoryViewModel> categoryViewModel_;
    bool shouldEmitScreenView_ = false;
    bool spinnerShown_ = false;
};

}  // namespace orvio
