#pragma once
// The search controller's results screen: a vertical grid of standard cards, one per hit of its view model. It
// knows nothing of queries: it shows what it is given, tells its delegate (held weakly) about a chosen card and
// the click on its hit, and asks for the next page when the viewer nears the end of the grid. Every assignment of
// a view model, and every appended page, reloads the grid in place. Main thread only.
#include <memory>
#include <string>

#include "core-search/Hit.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Screens/Search/JEXSearchViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXSearchResultsViewControllerDelegate : public JEXViewControllerDismissable {
public:
    /// The viewer chose a card: open its link.
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    /// The viewer is near the end of the grid: load and append the next page when there is one.
    virtual void fetchNextpage() = 0;
    /// Report the click on a hit: the hit as received, the card's place in the grid from 1, the page's query id.
    virtual void sendAlgoliaClickEvent(const coresearch::Hit& rawDictionary, std::int64_t position,
                                       const std::string& queryId) = 0;
};

class JEXSearchResultsViewController : public ui::ViewController,
                                       public JEXThemeable,
                                       public ui::CollectionViewDataSource,
                                       public ui::CollectionViewDelegate {
public:
    /// Below this remaining scroll distance (points) the next page is asked for.
    static constexpr double kNextPageDistance = 550;
    static constexpr double kTopInset = 24;

    JEXSearchResultsViewController();
    std::string typeName() const override { return "JEXSearchResultsViewController"; }
    void viewDidLoad() override;

    std::shared_ptr<JEXSearchResultsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXSearchResultsViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<JEXSearchViewModel>& viewModel() const { return viewModel_; }
    /// Replaces the model (the same one included) and reloads the grid.
    void setViewModel(std::shared_ptr<JEXSearchViewModel> viewModel);
    /// Appends the hits to the current model's list (nothing when it has none) and reloads the grid.
    void appendSearchResults(const JEXSearchViewModel::Results& results);

    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }

    // Grid data source and delegate.
    int numberOfSections(ui::CollectionView&) override;
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    void willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;
    void didScroll(ui::ScrollView& scrollView) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                          ui::IndexPath indexPath) override;
    std::optional<double> minimumLineSpacingForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                         int section) override;
    std::optional<double> minimumInteritemSpacingForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                              int section) override;

    /// The remaining distance test of the next-page trigger: content height − frame height − vertical offset.
    static bool isNearEnd(double contentHeight, double frameHeight, double offsetY) {
        return contentHeight - frameHeight - offsetY < kNextPageDistance;
    }

private:
    void configureMainCollectionView();
    void configureCard(ui::CollectionViewCell& cell, ui::IndexPath indexPath);

    std::weak_ptr<JEXSearchResultsViewControllerDelegate> delegate_;
    std::shared_ptr<JEXConfig> jexConfig_;
    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<JEXSearchViewModel> viewModel_;
};

}  // namespace orvio
