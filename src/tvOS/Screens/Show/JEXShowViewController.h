#pragma once
// The show page: a hero key-art image with a gradient behind one vertically scrolling main collection view whose
// sections are the view model's (summary, unavailable message, episodes, extras, the show's extras, more like
// this), and a spinner. It is the data source and delegate of the main collection view and of every rail inside
// it; it configures the cells and cards from the view model, scrolls a rail container to the top when the focus
// enters it, fills a container's video-information panel once the focus has rested on a card for 0.3 seconds, and
// reports intents to its delegate (the coordinator).
//
// Analytics: one screen view per appearance, as soon as the page has both appeared and received a real model; the
// more-like-this impression once per appearance, when the focus first enters that rail. When the page is shown
// again (after the player), it first lets its delegate bring the model up to date with what is known at once (the
// place just saved), then asks it to refresh 0.3 seconds later and then refreshes in place.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Components/GradientImageView/JEXGradientImageView.h"
#include "tvOS/Screens/Show/Cells/JEXShowMoreLikeThisContainer.h"
#include "tvOS/Screens/Show/Cells/JEXShowSeriesContainer.h"
#include "tvOS/Screens/Show/Cells/JEXShowSummaryCell.h"
#include "tvOS/Screens/Show/Cells/JEXShowUnavailableCell.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXCardCollectionCell;
class JEXCollectionRailCell;

class JEXShowViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void presentSeriesSelector() = 0;
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    virtual void didSelectWatchlistAction(const JEXLink& link, const std::shared_ptr<JEXCaptionButtonView>& button) = 0;
    /// The page is shown again: refresh what it shows, then call `callback` once, on the main queue.
    virtual void viewDidAppear(std::function<void()> callback) = 0;
    /// The page is about to be shown again: bring its model up to date at once with what is known without asking
    /// the services (the place the player has just saved); true when the model changed.
    virtual bool viewWillAppearAgain() { return false; }
};

class JEXShowViewController : public ui::ViewController,
                              public JEXThemeable,
                              public JEXUIConfigurable,
                              public JEXViewControllerDismissable,
                              public JEXShowSummaryCellDelegate,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate {
public:
    /// Seams; empty ones take the shared configuration and the environment's emitter.
    struct Dependencies {
        std::shared_ptr<const JEXConfig> jexConfig;
        std::optional<analytics::AnalyticsEmitter> emitter;
    };

    explicit JEXShowViewController(Dependencies dependencies = {});
    ~JEXShowViewController() override;
    void setUp() override;
    std::string typeName() const override { return "JEXShowViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    /// Dismisses; once the dismissal has finished the delegate is told, then `completion` runs.
    void dismiss(bool animated, std::function<void()> completion = {}) override;
    void didDismissViewController(ui::ViewController& controller) override;

    std::shared_ptr<JEXShowViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXShowViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<JEXShowViewModel>& viewModel() const { return viewModel_; }
    /// Replaces the model, reloads the page and emits the screen view when one is owed.
    void setViewModel(std::shared_ptr<JEXShowViewModel> viewModel);
    void reloadData();
    /// Configures the summary cell again when it is on screen.
    void refreshSummary();
    void showSpinner(bool show = true);
    /// The hero's gradient covers its whole height.
    void setFullScreenGradient();

    const std::shared_ptr<JEXGradientImageView>& heroGradientImageView() const { return heroGradientImageView_; }
    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }
    /// The offset focus scrolling chose for the page; none when the platform's own scrolling applies.
    const std::optional<ui::Point>& scrollPoint() const { return scrollPoint_; }
    const analytics::AnalyticsEmitter& emitter() const { return emitter_; }

    // MARK: Cell configuration

    std::shared_ptr<ui::CollectionViewCell> refreshCell(const JEXShowSectionType& sectionType,
                                                        const std::shared_ptr<ui::CollectionViewCell>& cell,
                                                        ui::IndexPath indexPath);
    void configureKeyart();
    void configureVideoInfo(JEXShowSeriesContainer& cell, const std::optional<JEXShowSectionType>& sectionType,
                            ui::IndexPath indexPath);
    void configureVideoItemCell(JEXCardCollectionCell& cell, const JEXShowSectionType& sectionType,
                                std::optional<JEXShowSeriesType> seriesType, std::int64_t index);
    void configureMoreLikeThisCell(JEXCardCollectionCell& cell, std::int64_t index);
    void emitCollectionViewEvent(ui::IndexPath indexPath);
    /// Fills `container`'s panel with its rail's first item unless it already shows one of its rail's items.
    void fillPanelUnlessCurrent(JEXShowSeriesContainer& container, ui::IndexPath indexPath);
    /// Fills the panel of the container holding the focused card.
    void updateSelectedVideoRail();
    /// Configures again the visible cards of the episodes or extras rail holding the focus.
    void refreshFocusedCardVisibleSeriesCells();
    /// Configures again the visible cards of every episodes or extras rail on screen.
    void refreshVisibleSeriesCells();
    /// Configures again the visible cards of `rail`, the episodes or extras rail of `section`.
    void refreshVisibleCards(JEXCollectionRailCell& rail, int section);

    // MARK: JEXShowSummaryCellDelegate

    void didSelectTvButton(const JEXLink& link, const std::shared_ptr<JEXCaptionButtonView>& button) override;

    // MARK: Collection views

    int numberOfSections(ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                          ui::IndexPath indexPath) override;
    void willDisplay(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                     ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;
    void didUpdateFocusIn(ui::CollectionView& collectionView, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator& coordinator) override;
    void willEndDragging(ui::ScrollView& scrollView, ui::Point velocity, ui::Point& target) override;

private:
    void registerMainCollectionView();
    void emitScreenViewIfNeeded();
    std::shared_ptr<ui::CollectionViewCell> configureSummaryCell(const std::shared_ptr<JEXShowSummaryCell>& cell);
    void configureVideoContainer(JEXShowSeriesContainer& cell, std::optional<JEXShowSeriesType> seriesType);
    void configureMoreLikeThisContainer(JEXShowMoreLikeThisContainer& cell);
    void configureUnavailableCell(JEXShowUnavailableCell& cell);
    struct SummaryCellTuple {
        std::shared_ptr<JEXShowSummaryCell> cell;
        ui::IndexPath indexPath;
    };
    std::optional<SummaryCellTuple> summaryCellTuple() const;
    std::optional<JEXShowSectionType> sectionAt(std::int64_t section) const;
    /// The section of the main collection that holds `rail`; none when it cannot be told.
    std::optional<JEXShowSectionType> railSectionType(ui::CollectionView& rail) const;
    void scrollContentVerticallyToNextSection(ui::IndexPath nextIndexPath, ui::FocusAnimationCoordinator& coordinator);

    std::weak_ptr<JEXShowViewControllerDelegate> delegate_;
    bool shouldEmitScreenView_ = false;
    std::shared_ptr<const JEXConfig> jexConfig_;
    analytics::AnalyticsEmitter emitter_;
    std::optional<ui::Point> scrollPoint_;
    bool screenHasBeenViewed_ = false;
    CollectionViewEventIndexTracker collectionViewAnalyticsRegister_;
    std::shared_ptr<JEXShowViewModel> viewModel_;
    std::shared_ptr<JEXGradientImageView> heroGradientImageView_;
    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
};

}  // namespace orvio
