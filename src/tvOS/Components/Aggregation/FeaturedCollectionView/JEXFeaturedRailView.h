#pragma once
// The hero carousel at the top of the home and channel pages: a horizontal row of screen-wide hero cells with a
// page indicator and the product logo over it. It fades as the hosting page scrolls down, starts a cell's preview
// when the cell comes on screen while the carousel is more than 60 % in view, stops previews when cells leave, when
// the page scrolls while the carousel is still mostly in view and when the screen goes away, scrolls to the hero
// cell that holds focus and reports the featured collection's impression once per title for its whole life. A
// hero cell's play button reaches the delegate (the screen) as a `play` interaction.
//
// Main thread. Made by `make()` (the view is its collection view's data source and delegate).
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "rx/Cancellable.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXFeaturedRailView;

/// What the carousel reports to its delegate.
struct JEXFeaturedRailViewUserInteraction {
    enum class Kind { play };
    Kind kind = Kind::play;
    JEXLink link;
};

class JEXFeaturedRailViewDelegate {
public:
    virtual ~JEXFeaturedRailViewDelegate() = default;
    virtual void didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) = 0;
};

class JEXFeaturedRailView : public ui::View,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegate,
                            public JEXFeaturedRailViewCellDelegate {
public:
    using UserInteraction = JEXFeaturedRailViewUserInteraction;

    /// A carousel with its tree built. `emitter`: where impressions go (default: the environment's).
    static std::shared_ptr<JEXFeaturedRailView> make(
        analytics::AnalyticsEmitter emitter = AppEnvironment::currentEmitter());

    explicit JEXFeaturedRailView(analytics::AnalyticsEmitter emitter = AppEnvironment::currentEmitter())
        : emitter_(std::move(emitter)) {}
    std::string typeName() const override { return "JEXFeaturedRailView"; }
    void setUp() override;

    const std::shared_ptr<JEXFeaturedRailViewModel>& viewModel() const { return viewModel_; }
    /// Every assignment (the same model too) schedules a refresh on the main queue.
    void setViewModel(std::shared_ptr<JEXFeaturedRailViewModel> model);
    std::shared_ptr<JEXFeaturedRailViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXFeaturedRailViewDelegate> delegate) { delegate_ = std::move(delegate); }
    double viewVisibility() const { return viewVisibility_; }
    /// A new value fades the visible hero cells and, above 0.6, stops their previews; an equal one does nothing.
    void setViewVisibility(double visibility);
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::ImageView>& orvioLogo() const { return orvioLogo_; }

    /// Follows the host collection view's vertical position (no initial value); replaces an earlier observation.
    void setupContentOffsetObserver(ui::CollectionView& hostCollectionView);
    /// The screen went away (or the host header stopped being displayed): cancels the pending preview and stops
    /// every visible hero cell's preview.
    void didEndDisplaying();
    /// The host header scrolled wholly out of the screen: as `didEndDisplaying`, and the heroes' words, which the
    /// scroll faded, show again (nothing of them is seen; what reads the page above the screen reads them), to fade
    /// again as the page scrolls back.
    void didScrollOutOfView();
    /// Reports the featured collection's impression for an index path of the carousel, once per title.
    void emitCollectionViewEvent(ui::IndexPath indexPath);

    // JEXFeaturedRailViewCellDelegate
    void didTapPlayButton(const JEXLink& link) override;

    // The carousel's collection view.
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view, ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView& view, ui::CollectionViewLayout&, ui::IndexPath) override;
    bool canFocusItemAt(ui::CollectionView&, ui::IndexPath) override { return false; }
    void willDisplay(ui::CollectionView& view, ui::CollectionViewCell& cell, ui::IndexPath indexPath) override;
    void didEndDisplaying(ui::CollectionView& view, ui::CollectionViewCell& cell, ui::IndexPath indexPath) override;
    void didUpdateFocusIn(ui::CollectionView& view, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator& coordinator) override;
    void didScroll(ui::ScrollView& scrollView) override;

private:
    void configureUI();
    void refresh();

    analytics::AnalyticsEmitter emitter_;
    CollectionViewEventIndexTracker collectionViewAnalyticsRegister_;
    std::shared_ptr<ui::ImageView> orvioLogo_;
    double viewVisibility_ = 0.0;
    std::shared_ptr<JEXFeaturedRailViewModel> viewModel_;
    std::weak_ptr<JEXFeaturedRailViewDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    rx::Cancellable observer_;  // last: released first
};

}  // namespace orvio
