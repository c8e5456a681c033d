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

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/Aggregation/JEXAggregationController.h"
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

class JEXHomeViewController : public ui::ViewController,
                              public JEXAggregationController,
                              public JEXFeaturedRailViewDelegate,
                              public JEXViewControllerDismissable {
public:
    JEXHomeViewController();
    std::string typeName() const override { return "JEXHomeViewController"; }

    const std::shared_ptr<JEXHomeViewModel>& homeViewModel() const { return homeViewModel_; }
    /// Reports the screen view when one is due, then rebuilds the hero carousel over the new model.
    void setHomeViewModel(std::shared_ptr<JEXHomeViewModel> model);

    /// Reloads the whole page.
    void refreshAll();
    /// Reloads only the user-data rails.
    void refreshKolvoContent();
    /// Whether the loading indicator runs.
    bool isSpinnerShown() const { return spinnerView_->isAnimating(); }

    void didDismissViewController(ui::ViewController& controller) override;
    void didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) override;

    // MARK: JEXAggregationController
    ui::ViewController& aggregationViewController() override { return *this; }
    std::shared_ptr<ui::CollectionView> mainCV() const override { return mainCV_; }
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const override { return spinnerView_; }
    std::shared_ptr<ui::View> spinnerContainer() const override { return spinnerContainer_; }
    CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() override { return register_; }
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return homeViewModel_; }
    void didSelectNavigationLink(const JEXLink& link) override;
    double topMargin() const override { return 0; }
    std::shared_ptr<JEXFeaturedRailView> featuredRailView() const override { return featuredRailView_; }
    analytics::AnalyticsEmitter collectionAnalyticsEmitter() const override { return emitter; }

    void didUpdateFocusIn(ui::CollectionView& view, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator& coordinator) override;
    void didEndDisplayingSupplementaryView(ui::CollectionView& view, ui::CollectionReusableView& supplementary,
                                           const std::string& kind, ui::IndexPath indexPath) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    /// The hero carousel's row, or nothing without a carousel.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::weak_ptr<JEXHomeViewControllerDelegate> delegate;
    /// Where the screen view and rail impressions go. Default: the environment's emitter.
    analytics::AnalyticsEmitter emitter;

private:
    void emitScreenViewIfNeeded();

    std::shared_ptr<JEXFeaturedRailView> featuredRailView_;
    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::shared_ptr<ui::View> spinnerContainer_;
    CollectionViewEventIndexTracker register_;
    bool shouldEmitScreenView_ = false;
    std::shared_ptr<JEXHomeViewModel> homeViewModel_;
};

}  // namespace orvio
