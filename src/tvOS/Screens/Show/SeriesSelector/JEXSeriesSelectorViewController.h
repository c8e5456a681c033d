#pragma once
// The series selector, presented over the show page with a blur: one rail of series cards under a heading with the
// show's title, and a panel with the title and description of the series on which the focus has rested for 0.3
// seconds. Choosing a card hands the series' catalogue link to the delegate, which loads it and closes the
// selector. The coordinator keeps one selector for the page's whole life and gives it a fresh model before each
// presentation. Main thread only.
#include <memory>
#include <string>

#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Screens/Show/Cells/JEXShowSeriesContainer.h"
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXSeriesSelectorViewControllerDelegate {
public:
    virtual ~JEXSeriesSelectorViewControllerDelegate() = default;
    virtual void didSelectSeries(const JEXLink& link) = 0;
};

class JEXSeriesSelectorViewController : public ui::ViewController,
                                        public JEXUIConfigurable,
                                        public JEXThemeable,
                                        public ui::CollectionViewDataSource,
                                        public ui::CollectionViewDelegate {
public:
    JEXSeriesSelectorViewController() = default;
    ~JEXSeriesSelectorViewController() override;
    void setUp() override;
    std::string typeName() const override { return "JEXSeriesSelectorViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<JEXSeriesSelectorViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXSeriesSelectorViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<JEXSeriesSelectorViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<JEXSeriesSelectorViewModel> viewModel) {
        viewModel_ = viewModel ? std::move(viewModel) : JEXSeriesSelectorViewModel::empty();
    }
    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                          ui::IndexPath indexPath) override;
    void didUpdateFocusIn(ui::CollectionView& collectionView, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator& coordinator) override;
    void didSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;

    /// Fills the panel for the card the focus rests on.
    void updateSelectedVideoRail();

private:
    void configureViews();
    void registerMainCollectionView();
    std::shared_ptr<ui::CollectionViewCell> configureMainCell(ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> configureCellForRail(ui::CollectionView& railCV, ui::IndexPath indexPath);
    void configureVideoInfo(JEXShowSeriesContainer& cell, std::int64_t index);

    std::weak_ptr<JEXSeriesSelectorViewControllerDelegate> delegate_;
    std::shared_ptr<JEXSeriesSelectorViewModel> viewModel_ = JEXSeriesSelectorViewModel::empty();
    std::shared_ptr<const JEXConfig> jexConfig_ = JEXConfig::shared();
    std::shared_ptr<ui::CollectionView> mainCV_;
};

}  // namespace orvio
