#pragma once
// The root screen of the Home tab: the hero carousel and the rails of the home view model. It reports the screen
// view once per appearance (as soon as a loaded model is there), tells its delegate when it appears, and passes
// selected links on to it.
//
// Main thread only.
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/Home/JEXHomeViewModel.h"
#include "ui/ViewController.h"

namespace orvio {

class JEXHomeViewControllerDelegate : public JEXViewControllerDismissable {
public:
    /// A card or the hero's play button was selected.
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    /// After every appearance of the screen.
    virtual void homeVcViewDidAppear() = 0;
};

class JEXHomeViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    JEXHomeViewController();
    std::string typeName() const override { return "JEXHomeViewController"; }

    const std::shared_ptr<JEXHomeViewModel>& homeViewModel() const { return homeViewModel_; }
    /// Reports the screen view when one is due, then rebuilds the hero carousel over the new model.
    void setHomeViewModel(std::shared_ptr<JEXHomeViewModel> model);

    void refreshAll();
    /// Reloads only the user-data rails.
    void refreshKolvoContent();
    void showSpinner(bool show = true, bool fullscreen = false);
    bool isSpinnerShown() const { return spinnerShown_; }

    void didSelectNavigationLink(const JEXLink& link);
    void didDismissViewController(ui::ViewController& controller) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::weak_ptr<JEXHomeViewControllerDelegate> delegate;
    /// Where the screen view goes. Default: the environment's emitter.
    analytics::AnalyticsEmitter emitter;

private:
    void emitScreenViewIfNeeded();

    std::shared_ptr<JEXHomeViewModel> homeViewModel_;
    bool shouldEmitScreenView_ = false;
    bool spinnerShown_ = false;
};

}  // namespace orvio
