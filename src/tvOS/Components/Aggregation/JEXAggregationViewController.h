#pragma once
// What the aggregation screens (home, a channel, a category) share as view controllers: the main collection view,
// the loading spinner, the rail-impression register and, on a screen with a hero carousel, the carousel. It reports
// the screen view once per appearance (as soon as a loaded model is there), empties the register and stops the
// hero previews when the screen goes away, scrolls a screen with a carousel back to the top when focus reaches a
// link button, and passes selected links (cards and the hero's play button) and dismissals on to the screen's
// delegate.
//
// It remembers the card that focus is on; when a reload of the user-data rails takes that card's cell away (rails
// above it come and go with the viewer's data), focus comes back to that card, wherever its rail now is: at once,
// or, when the reload comes while a page the card opened covers the screen, when that page goes (Back).
//
// A screen derives from it, holds its own model and delegate, and answers `aggViewModel()`,
// `aggregationDelegate()` and `loadedScreenAnalytics()`; it calls `screenViewDue()` when it appears,
// `emitScreenViewIfNeeded()` when its model changes and `refreshUserDataRails()` after its model took new user
// data. Main thread only.
#include <memory>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/Aggregation/JEXAggregationController.h"
#include "ui/toolkit/ViewController.h"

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
    /// Reloads the user-data rails (`refreshKolvoContents`); focus on a card comes back to that card afterwards.
    void refreshUserDataRails();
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
    /// While focus comes back to a card after a reload: the card's rail in the main collection view, the card in
    /// its rail. Otherwise none (the platform chooses).
    std::optional<ui::IndexPath> indexPathForPreferredFocusedView(ui::CollectionView& view) override;
    /// While focus comes back to a card after a reload, the main collection view (which prefers the card).
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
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

    /// Whether focus is coming back to the remembered card (a reload took its cell away).
    bool isRestoringFocus() const { return restoringFocus_ && focusedCardSection(); }

private:
    /// The card focus was last on: its rail (as the model names it), its index path in the rail and its link.
    struct FocusedCard {
        JEXAggregationViewSectionType rail;
        ui::IndexPath item;
        std::optional<std::string> link;
    };
    void rememberFocusedCard(int mainSection, ui::IndexPath railIndexPath);
    /// The main section of the remembered card's rail in the current model.
    std::optional<int> focusedCardSection() const;
    /// The remembered card's index path in its rail now (by its link, else where it was), none when the rail is
    /// empty.
    std::optional<ui::IndexPath> focusedCardItem(int mainSection) const;

    bool shouldEmitScreenView_ = false;
    std::optional<FocusedCard> focusedCard_;
    bool restoringFocus_ = false;
};

}  // namespace orvio
