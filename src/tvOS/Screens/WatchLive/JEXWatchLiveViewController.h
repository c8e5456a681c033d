#pragma once
// The Watch Live tab's screen: a full-screen grid of live-channel cards. It loads nothing: every appearance asks
// its delegate to load; every model it receives reloads the grid, selects the first card (scrolled to the top) and
// emits the grid's collection-shown event; one screen view is emitted per appearance as soon as its model has an
// analytics context. Main thread.
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Screens/WatchLive/JEXWatchLiveViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXWatchLiveViewControllerDelegate {
public:
    virtual ~JEXWatchLiveViewControllerDelegate() = default;
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    /// The screen has just appeared: load the live channels.
    virtual void fetchLiveStreams() = 0;
};

class JEXWatchLiveViewController : public ui::ViewController,
                                   public JEXThemeable,
                                   public ui::CollectionViewDataSource,
                                   public ui::CollectionViewDelegate {
public:
    explicit JEXWatchLiveViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "JEXWatchLiveViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::shared_ptr<JEXWatchLiveViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXWatchLiveViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<const JEXWatchLiveViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<const JEXWatchLiveViewModel> viewModel);
    void showSpinner(bool show = true);
    void didSelectNavigationLink(const JEXLink& link);

    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }

    // MARK: Grid
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    void willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&, ui::IndexPath) override;
    std::optional<double> minimumLineSpacingForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&, int) override;

private:
    void configureMainCollectionView();
    void configureSpinner();
    void emitScreenViewIfNeeded();

    std::weak_ptr<JEXWatchLiveViewControllerDelegate> delegate_;
    bool shouldEmitScreenView_ = false;
    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::shared_ptr<const JEXWatchLiveViewModel> viewModel_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
