#pragma once
// One category page: a heading with the category's title over the rails of the category view model (no hero
// carousel), laid out by the aggregation controller. It reports the screen view once per appearance (as soon as a
// loaded model is there) and passes selected links on to its delegate.
//
// Main thread only. Made with `ui::make<JEXCategoryViewController>()`.
#include <memory>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/Aggregation/JEXAggregationController.h"
#include "tvOS/Screens/Category/JEXCategoryViewModel.h"
#include "ui/ViewController.h"

namespace orvio {

class JEXCategoryViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
};

class JEXCategoryViewController : public ui::ViewController,
                                  public JEXAggregationController,
                                  public JEXViewControllerDismissable {
public:
    /// The heading's height above the first section.
    static constexpr double kHeadingHeight = 181;

    JEXCategoryViewController();
    std::string typeName() const override { return "JEXCategoryViewController"; }

    const std::shared_ptr<JEXCategoryViewModel>& categoryViewModel() const { return categoryViewModel_; }
    /// Reloads the page, then reports the screen view when one is due.
    void setCategoryViewModel(std::shared_ptr<JEXCategoryViewModel> model);

    bool isSpinnerShown() const { return spinnerView_->isAnimating(); }

    void didDismissViewController(ui::ViewController& controller) override;

    // MARK: JEXAggregationController
    ui::ViewController& aggregationViewController() override { return *this; }
    std::shared_ptr<ui::CollectionView> mainCV() const override { return mainCV_; }
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const override { return spinnerView_; }
    std::shared_ptr<ui::View> spinnerContainer() const override { return spinnerContainer_; }
    CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() override { return register_; }
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return categoryViewModel_; }
    void didSelectNavigationLink(const JEXLink& link) override;
    /// The configuration's top safe margin (60).
    double topMargin() const override;
    /// None: a category page has no hero carousel.
    std::shared_ptr<JEXFeaturedRailView> featuredRailView() const override { return nullptr; }
    analytics::AnalyticsEmitter collectionAnalyticsEmitter() const override { return emitter; }

    /// The heading, whatever kind is asked for.
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& view,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override;
    /// Fills the heading with the category's title (no image, no subtitle).
    void willDisplaySupplementaryView(ui::CollectionView& view, ui::CollectionReusableView& supplementary,
                                      const std::string& kind, ui::IndexPath indexPath) override;
    /// Section 0 of the main collection view: as wide as it, 181 high; everything else: none.
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                            int section) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::weak_ptr<JEXCategoryViewControllerDelegate> delegate;
    /// Where the screen view and rail impressions go. Default: the environment's emitter.
    analytics::AnalyticsEmitter emitter;

private:
    void emitScreenViewIfNeeded();

    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::shared_ptr<ui::View> spinnerContainer_;
    CollectionViewEventIndexTracker register_;
    bool shouldEmitScreenView_ = false;
    std::shared_ptr<JEXCategoryViewModel> categoryViewModel_;
};

}  // namespace orvio
