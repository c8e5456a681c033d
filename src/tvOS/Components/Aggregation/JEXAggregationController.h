#pragma once
// The shared behaviour of the aggregation screens (home, a channel, a category): a vertical main collection view
// whose sections are the screen model's sections, each (but the hero carousel's header section) holding one rail
// cell whose inner row of cards calls back here too.
//
// An adopter is a view controller that derives from this class and supplies the requirements below. The class is
// the data source and delegate of the main collection view and of every rail's row: its collection-view overrides
// forward to the `agg...` operations, which tell the main collection view from a row by identity with `mainCV()`
// and find a row's main section from the main cell under the row's origin. An adopter that overrides a callback
// calls the operation of the same shape.
//
// It configures the cards just before they are displayed, turns a card selection into a link for the adopter,
// reports each rail's impression once per title in the adopter's register (which the adopter empties when its
// screen disappears), reloads the user-data rails in place, and sets up the main collection view, the hero
// carousel and the loading spinner. Main thread only. Its state: the rails the main collection view last counted
// its sections from and the rail each of its cells was made for, which tell an in-place reload of the user-data rails
// from one that would leave other rails stale (a rail that came or went above keeps the count and moves every rail
// after it), whoever else asked the data source for the count meanwhile.
//
//   class HomeViewController : public ui::ViewController, public JEXAggregationController { ... };
//   void HomeViewController::viewDidLoad() {
//       ui::ViewController::viewDidLoad();
//       configureFeaturedRailView();
//       configureMainCollectionView();
//       configureSpinner();
//   }
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Application/AppScreens.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailView.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXAggregationController : public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public JEXThemeable,
                                 public AppSpinnerScreen {
public:
    /// Spacing between cards of a standard rail and between rows of the main collection view.
    static constexpr double kRailItemSpacing = 50;

    // MARK: Requirements

    /// The view controller that adopts the mix-in (its view hosts the collection view and the spinner).
    virtual ui::ViewController& aggregationViewController() = 0;
    /// Card spacings and the view-all identifier. Default: `JEXConfig::shared()`.
    virtual std::shared_ptr<const JEXConfig> jexConfig() const { return JEXConfig::shared(); }
    /// The main, vertical collection view (with a flow layout).
    virtual std::shared_ptr<ui::CollectionView> mainCV() const = 0;
    virtual std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const = 0;
    /// The full-screen backdrop behind the indicator.
    virtual std::shared_ptr<ui::View> spinnerContainer() const = 0;
    /// The titles of the rails whose impression was reported.
    virtual CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() = 0;
    virtual std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const = 0;
    /// Called with the link of a selected card.
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    /// Read by no operation here. Default: 180.
    virtual double topMargin() const { return 180; }
    /// The hero carousel hosted by the header section; null when the screen has none.
    virtual std::shared_ptr<JEXFeaturedRailView> featuredRailView() const = 0;
    /// Where rail impressions go. Default: the environment's emitter.
    virtual analytics::AnalyticsEmitter collectionAnalyticsEmitter() const { return AppEnvironment::currentEmitter(); }

    // MARK: Set-up

    /// Installs the main collection view (pinned, themed, data source and delegate this adopter) and registers
    /// the rail cells and the carousel's header.
    void configureMainCollectionView();
    /// Builds a new carousel model over the current screen model and connects the carousel (a delegate when the
    /// adopter is a `JEXFeaturedRailViewDelegate`). `forceInit` changes nothing.
    void configureFeaturedRailView(bool forceInit = false);
    /// Lays the spinner out over the collection view: the backdrop stays visible until the first hide.
    void configureSpinner();
    /// Show: on the main queue, un-hides the backdrop when `fullscreen`, then starts the indicator. Hide: 0.4
    /// seconds later, hides the backdrop and stops the indicator.
    void showSpinner(SpinnerOptions options = {}) override;
    /// Reloads the user-data rails in one batch without animation when the main collection view holds the model's
    /// rails, the same ones in the same order (only their cards changed); otherwise everything, keeping the
    /// scroll position: when there are no user-data rails, when a rail came, went or moved, and for any other
    /// collection view.
    void refreshKolvoContents(ui::CollectionView& collectionView);
    /// The sections `refreshKolvoContents` reloads in place; none when it reloads everything.
    std::optional<std::set<int>> userDataSectionsReloadedInPlace(ui::CollectionView& collectionView);

    // MARK: Collection-view operations (main collection view and rows alike)

    int aggNumberOfSections(ui::CollectionView& view);
    int aggNumberOfItemsInSection(ui::CollectionView& view, int section);
    std::shared_ptr<ui::CollectionViewCell> aggCellForItemAt(ui::CollectionView& view, ui::IndexPath indexPath);
    void aggWillDisplay(ui::CollectionView& view, ui::CollectionViewCell& cell, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> aggViewForSupplementaryElement(ui::CollectionView& view,
                                                                               const std::string& kind,
                                                                               ui::IndexPath indexPath);
    void aggDidSelectItemAt(ui::CollectionView& view, ui::IndexPath indexPath);
    void aggDidUpdateFocusIn(ui::CollectionView& view, const ui::CollectionViewFocusUpdateContext& context);
    ui::Size aggSizeForItemAt(ui::CollectionView& view, ui::IndexPath indexPath);
    double aggMinimumLineSpacingForSectionAt(ui::CollectionView& view, int section);
    ui::EdgeInsets aggInsetForSectionAt(ui::CollectionView& view, int section);
    ui::Size aggReferenceSizeForHeaderInSection(ui::CollectionView& view, int section);

    /// The main index path of a row: the main item under the row's origin; none for the main collection view or a
    /// row outside it.
    std::optional<ui::IndexPath> mainIndexPath(ui::CollectionView& row);

    // MARK: ui::CollectionViewDataSource / Delegate (forwarding to the operations above)

    int numberOfSections(ui::CollectionView& view) override { return aggNumberOfSections(view); }
    int numberOfItemsInSection(ui::CollectionView& view, int section) override {
        return aggNumberOfItemsInSection(view, section);
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view, ui::IndexPath indexPath) override {
        return aggCellForItemAt(view, indexPath);
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& view,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override {
        return aggViewForSupplementaryElement(view, kind, indexPath);
    }
    void willDisplay(ui::CollectionView& view, ui::CollectionViewCell& cell, ui::IndexPath indexPath) override {
        aggWillDisplay(view, cell, indexPath);
    }
    void didSelectItemAt(ui::CollectionView& view, ui::IndexPath indexPath) override {
        aggDidSelectItemAt(view, indexPath);
    }
    void didUpdateFocusIn(ui::CollectionView& view, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator&) override {
        aggDidUpdateFocusIn(view, context);
    }
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView& view, ui::CollectionViewLayout&,
                                          ui::IndexPath indexPath) override {
        return aggSizeForItemAt(view, indexPath);
    }
    std::optional<double> minimumLineSpacingForSectionAt(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                         int section) override {
        return aggMinimumLineSpacingForSectionAt(view, section);
    }
    std::optional<ui::EdgeInsets> insetForSectionAt(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                    int section) override {
        return aggInsetForSectionAt(view, section);
    }
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                            int section) override {
        return aggReferenceSizeForHeaderInSection(view, section);
    }

protected:
    JEXAggregationController() = default;

private:
    void refreshCollectionRailCell(class JEXCollectionRailCell& cell, ui::IndexPath indexPath);

    /// The model's sections when the main collection view last counted them (what it lays out).
    std::vector<JEXAggregationViewSectionType> mainSectionsCounted_;
    /// The rail each main section's cell was last made for (what a cell it holds shows).
    std::map<int, JEXAggregationViewSectionType> mainCellRails_;
    void emitCollectionViewEvent(ui::IndexPath indexPath);
    std::shared_ptr<JEXAggregationController> sharedSelf();
};

/// A full reload that keeps the scroll position: on the main queue (holding the collection view until it has run),
/// reads the offset, reloads, lays out and puts the offset back.
void reloadDataWithoutScrolling(const std::shared_ptr<ui::CollectionView>& collectionView);

}  // namespace orvio
