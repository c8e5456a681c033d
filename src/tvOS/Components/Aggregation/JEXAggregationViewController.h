#pragma once
// What the aggregation screens (home, a channel, a category) share as view controllers: the main collection view,
// the loading spinner, the rail-impression register and, on a screen with a hero carousel, the carousel. It reports
// the screen view once per appearance (as soon as a loaded model is there), empties the register and stops the
// hero previews when the screen goes away, scrolls a screen with a carousel back to the top when focus reaches a
// link button, and passes selected links (cards and the hero's play button) and dismissals on to the screen's
// delegate.
//
// A screen derives from it, holds its own model and delegate, and answers `aggViewModel()`,
// `aggregationDelegate()` and `loadedScreenAnalytics()`; it calls `screenViewDue()` when it appears and
// `emitScreenViewIfNeeded()` when its model changes. Main thread only.
#include <memory>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/Aggregation/JEXAggregationController.h"
#include "ui/ViewController.h"

namespace orvio {

class AnalyticsGTM;

/// What every aggregation screen tells its delegate.
class JEXAggregationViewControllerDelegate : public JEXViewControllerDismissable {
public:
    /// A card or the hero's play button was selected.
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
};

class JEXAggregationViewController : public ui::ViewController,
                                     public JEXAggregationController,
                                     public JEXFeaturedRailViewDelegate,
                                     public JEXViewControllerDismissable {
public:
    /// Reloads the whole page.
    void refreshAll();
    /// Whether the loading indicator runs.
    bool isSpinnerShown() const { return spinnerView_->isAnimating(); }

    void didDismissViewController(ui::ViewController& controller) override;
    /// The hero's play button selects its link.
    void didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) override;

    // MARK: JEXAggregationController
    ui::ViewController& aggregationViewController() override { return *this; }
    std::shared_ptr<ui::CollectionView> mainCV() const override { return mainCV_; }
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const override { return spinnerView_; }
    std::shared_ptr<ui::View> spinnerContainer() const override { return spinnerContainer_; }
    CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() override { return register_; }
    void didSelectNavigationLink(const JEXLink& link) override;
    std::shared_ptr<JEXFeaturedRailView> featuredRailView() const override { return featuredRailView_; }
    analytics::AnalyticsEmitter collectionAnalyticsEmitter() const override { return emitter; }

    /// With a hero carousel, focus reaching a link button scrolls the page back to the top (on the main queue).
    void didUpdateFocusIn(ui::CollectionView& view, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator& coordinator) override;
    /// Stops the hero previews, whatever left the screen.
    void didEndDisplayingSupplementaryView(ui::CollectionView& view, ui::CollectionReusableView& supplementary,
                                           const std::string& kind, ui::IndexPath indexPath) override;

    void viewDidDisappear(bool animated) override;

    /// Where the screen view and rail impressions go. Default: the environment's emitter.
    analytics::AnalyticsEmitter emitter;

protected:
    /// `heroCarousel`: the screen shows a hero carousel in its first section's header.
    explicit JEXAggregationViewController(bool heroCarousel);

    /// The screen's delegate, when it still has one.
    virtual std::shared_ptr<JEXAggregationViewControllerDelegate> aggregationDelegate() const = 0;
    /// The loaded model's analytics description; null while the screen holds its placeholder.
    virtual const AnalyticsGTM* loadedScreenAnalytics() const = 0;

    /// The screen appeared: one screen view is due, sent now or as soon as a loaded model is there.
    void screenViewDue();
    /// Sends the due screen view (with the re-consent check) when the model has loaded.
    void emitScreenViewIfNeeded();

    std::shared_ptr<JEXFeaturedRailView> featuredRailView_;
    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::shared_ptr<ui::View> spinnerContainer_;
    CollectionViewEventIndexTracker register_;

private:
    bool shouldEmitScreenView_ = false;
};

}  // namespace orvio
