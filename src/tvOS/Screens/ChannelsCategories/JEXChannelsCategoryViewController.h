/*
 * Draws a grid from one constant model: the data source and layout callbacks look their answers up
 * in viewModel_, so new contents arrive by swapping the model and reloading. Words are set when a
 * cell or header is made, pictures only when the cell is about to be displayed. An appearance
 * marks a screen view as owed, and it is paid at once if a loaded model is there, or else by the
 * setViewModel call that brings one.
 */
#pragma once
// The Channels & Categories grid: a logo heading, then the channel tiles and the category tiles, each section under
// its title. It shows a spinner while its coordinator loads, emits one screen view per appearance once it holds a
// loaded model, and reports the link of a chosen tile to its delegate. Main thread.
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXChannelsCategoryViewControllerDelegate {
public:
    virtual ~JEXChannelsCategoryViewControllerDelegate() = default;
    // Receives the chosen item's link; an index path without an item makes no call.
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
};

class JEXChannelsCategoryViewController : public ui::ViewController,
                                          public JEXThemeable,
                                          public ui::CollectionViewDataSource,
                                          public ui::CollectionViewDelegate {
public:
    explicit JEXChannelsCategoryViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "JEXChannelsCategoryViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::shared_ptr<JEXChannelsCategoryViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXChannelsCategoryViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Not null: it starts as the placeholder, and setViewModel turns a null argument into the
    // placeholder.
    const std::shared_ptr<const JEXChannelsCategoryViewModel>& viewModel() const { return viewModel_; }
    /// Reloads the grid, then emits the screen view when one is owed.
    void setViewModel(std::shared_ptr<const JEXChannelsCategoryViewModel> viewModel);
    // Setting a model does not stop the spinner, so whoever started it must also stop it.
    void showSpinner(bool show = true);

    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }

    // MARK: Grid
    int numberOfSections(ui::CollectionView&) override;
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& collectionView,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override;
    void willDisplaySupplementaryView(ui::CollectionView&, ui::CollectionReusableView& view, const std::string& kind,
                                      ui::IndexPath indexPath) override;
    // Loads the picture here and not in cellForItemAt, because cells are made up to three screens
    // ahead and would otherwise fetch pictures nobody sees yet.
    void willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;
    // The scroll to the top is queued on the main queue, so that it follows the focus update's own
    // scrolling, and it holds the grid weakly.
    void didUpdateFocusIn(ui::CollectionView&, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator&) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                          ui::IndexPath indexPath) override;
    std::optional<double> minimumLineSpacingForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&, int) override {
        return 16;
    }
    // A least gap: four tiles of 375 need 4 * 375 + 3 * 40 = 1620 points of width.
    std::optional<double> minimumInteritemSpacingForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                              int) override {
        return 40;
    }
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout&, int section) override;

private:
    // Registers the factories while the placeholder is still the usual model; this works because
    // the lists of cells and headers do not depend on a model's sections.
    void configureCollectionView();
    void emitScreenViewIfNeeded();

    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    // Set at each appearance and cleared once the event is emitted, so later models in the same
    // appearance emit nothing.
    bool shouldEmitScreenView_ = false;
    std::weak_ptr<JEXChannelsCategoryViewControllerDelegate> delegate_;
    std::shared_ptr<const JEXConfig> jexConfig_;
    std::shared_ptr<const JEXChannelsCategoryViewModel> viewModel_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
