#pragma once
// The root screen of the Home tab: the hero carousel in the first section's header and the rails of the home view
// model, laid out by the aggregation controller. It reports the screen view once per appearance (as soon as a
// loaded model is there), tells its delegate when it appears, stops the hero previews when it goes away, sends
// focus to the carousel, scrolls back to the top when focus reaches a link button, and passes selected links (cards
// and the hero's play button) on to its delegate.
//
// Main thread only. Made with `ui::make<JEXHomeViewController>()`.
#include <memory>
#include <optional>

#include "tvOS/Components/Aggregation/JEXAggregationViewController.h"
#include "tvOS/Screens/Home/JEXHomeViewModel.h"

namespace orvio {

class JEXHomeViewControllerDelegate : public JEXAggregationViewControllerDelegate {
public:
    /// After every appearance of the screen.
    virtual void homeVcViewDidAppear() = 0;
};

class JEXHomeViewController : public JEXAggregationViewController {
public:
    JEXHomeViewController();
    std::string typeName() const override { return "JEXHomeViewController"; }

    const std::shared_ptr<JEXHomeViewModel>& homeViewModel() const { return homeViewModel_; }
    /// Reports the screen view when one is due, then rebuilds the hero carousel over the new model.
    void setHomeViewModel(std::shared_ptr<JEXHomeViewModel> model);

    /// Reloads the user-data rails, or the whole page when its rails are no longer the ones shown.
    void refreshKolvoContent();

    // MARK: JEXAggregationController
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return homeViewModel_; }
    double topMargin() const override { return 0; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    /// The hero carousel's row, or nothing without a carousel.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::weak_ptr<JEXHomeViewControllerDelegate> delegate;

protected:
    std::shared_ptr<JEXAggregationViewControllerDelegate> aggregationDelegate() const override {
        return delegate.lock();
    }
    const AnalyticsGTM* loadedScreenAnalytics() const override;

private:
    std::shared_ptr<JEXHomeViewModel> homeViewModel_;
};

}  // namespace orvio
