#pragma once
// The full-screen grid of standard cards under a heading (a catalogue collection, the watchlist, continue
// watching). It loads nothing: it shows its model, runs the spinner when asked, reports chosen cards, each
// appearance and its own dismissal to its delegate, and emits one screen view per appearance as soon as it holds a
// model with an analytics context. Main thread.
#include <functional>
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Screens/Collection/JEXCollectionViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXCollectionViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    virtual void viewDidAppear() = 0;
};

class JEXCollectionViewController : public ui::ViewController,
                                    public JEXThemeable,
                                    public JEXViewControllerDismissable,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate {
public:
    static constexpr double kHeaderHeight = 200;

    explicit JEXCollectionViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "JEXCollectionViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    /// The platform's dismissal; once it has completed the delegate is told, then `completion` runs.
    void dismiss(bool animated, std::function<void()> completion = {}) override;
    /// Leaving a navigation stack is reported like a dismissal.
    void didDismissViewController(ui::ViewController& controller) override;

    std::shared_ptr<JEXCollectionViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXCollectionViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<const JEXCollectionViewModel>& viewModel() const { return viewModel_; }
    /// Reloads the grid, then emits the screen view when one is owed. The spinner is left alone.
    void setViewModel(std::shared_ptr<const JEXCollectionViewModel> viewModel);
    void showSpinner(bool show = true);
    void didSelectNavigationLink(const JEXLink& link);

    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }

    // MARK: Grid
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& collectionView,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override;
    void willDisplaySupplementaryView(ui::CollectionView&, ui::CollectionReusableView& view, const std::string& kind,
                                      ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&, ui::IndexPath) override;
    std::optional<double> minimumLineSpacingForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&, int) override;
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout&, int section) override;

private:
    void configureMainCollectionView();
    void registerReusableViews();
    void configureSpinner();
    void emitScreenViewIfNeeded();
    void reportDismissal();

    std::weak_ptr<JEXCollectionViewControllerDelegate> delegate_;
    bool shouldEmitScreenView_ = false;
    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::shared_ptr<const JEXCollectionViewModel> viewModel_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
