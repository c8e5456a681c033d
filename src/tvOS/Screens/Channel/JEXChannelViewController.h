#pragma once
// One channel page: the hero carousel in the first section's header and the rails of the channel view model, laid
// out by the aggregation controller. It reports the screen view once per appearance (as soon as a loaded model is
// there), tells its delegate when it appears, stops the hero previews when it goes away, scrolls back to the top
// when focus reaches a link button, and passes selected links (cards and the hero's play button) on.
//
// Main thread only. Made with `ui::make<JEXChannelViewController>()`.
#include <memory>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/Aggregation/JEXAggregationController.h"
#include "tvOS/Screens/Channel/JEXChannelViewModel.h"
#include "ui/ViewController.h"

namespace orvio {

class JEXChannelViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    /// After every appearance of the page, the first included.
    virtual void channelVCViewDidAppear() = 0;
};

class JEXChannelViewController : public ui::ViewController,
                                 public JEXAggregationController,
                                 public JEXFeaturedRailViewDelegate,
                                 public JEXViewControllerDismissable {
public:
    JEXChannelViewController();
    std::string typeName() const override { return "JEXChannelViewController"; }

    const std::shared_ptr<JEXChannelViewModel>& channelViewModel() const { return channelViewModel_; }
    /// Reports the screen view when one is due, then rebuilds the hero carousel over the new model.
    void setChannelViewModel(std::shared_ptr<JEXChannelViewModel> model);

    void refreshAll();
    /// Reloads only the user-data rails.
    void refreshKolvoContents();
    bool isSpinnerShown() const { return spinnerView_->isAnimating(); }

    void didDismissViewController(ui::ViewController& controller) override;
    void didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) override;

    // MARK: JEXAggregationController
    ui::ViewController& aggregationViewController() override { return *this; }
    std::shared_ptr<ui::CollectionView> mainCV() const override { return mainCV_; }
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const override { return spinnerView_; }
    std::shared_ptr<ui::View> spinnerContainer() const override { return spinnerContainer_; }
    CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() override { return register_; }
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return channelViewModel_; }
    void didSelectNavigationLink(const JEXLink& link) override;
    /// The configuration's top safe margin (60).
    double topMargin() const override;
    std::shared_ptr<JEXFeaturedRailView> featuredRailView() const override { return featuredRailView_; }
    analytics::AnalyticsEmitter collectionAnalyticsEmitter() const override { return emitter; }

    /// The hero header, whatever kind is asked for.
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& view,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override;
    void didUpdateFocusIn(ui::CollectionView& view, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator& coordinator) override;
    void didEndDisplayingSupplementaryView(ui::CollectionView& view, ui::CollectionReusableView& supplementary,
                                           const std::string& kind, ui::IndexPath indexPath) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::weak_ptr<JEXChannelViewControllerDelegate> delegate;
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
    std::shared_ptr<JEXChannelViewModel> channelViewModel_;
};

}  // namespace orvio
