/*
 * Fills a full-size grid from one view model, which supplies the counts, identifiers, sizes, links
 * and card contents. The grid first dequeues a bare cell and has it filled when it is about to be
 * displayed. Selections and scrolling go to the delegate, which may be gone, so it is locked for
 * each call. The model is never null, which is why the methods use it unchecked.
 */
#include "tvOS/Screens/Search/JEXSearchResultsViewController.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "ui/toolkit/CollectionViewLayout.h"

namespace orvio {

// The grid and an empty model exist before the view loads, so a model may be assigned or extended
// earlier than that.
JEXSearchResultsViewController::JEXSearchResultsViewController()
    : jexConfig_(JEXConfig::shared()),
      mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      viewModel_(JEXSearchViewModel::empty()) {}

void JEXSearchResultsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(theme().backgroundColor());
    configureMainCollectionView();
}

void JEXSearchResultsViewController::configureMainCollectionView() {
    auto root = view();
    mainCV_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The grid must be in the view tree before the constraints below are activated, as they tie it
    // to its parent.
    root->addSubview(mainCV_);
    ui::Constraint::activate({
        mainCV_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        mainCV_->rightAnchor().constraintEqualTo(root->rightAnchor()),
        mainCV_->topAnchor().constraintEqualTo(root->topAnchor()),
        mainCV_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });
    mainCV_->setBackgroundColor(theme().backgroundColor());
    mainCV_->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(self<JEXSearchResultsViewController>()));
    mainCV_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self<JEXSearchResultsViewController>()));
    const double margin = JEXConfig::horizontalSafeMargin;
    mainCV_->setContentInset(ui::EdgeInsets{kTopInset, margin, 0, margin});
    // Identifiers are registered once, from the model present at load. Assigning a model later
    // registers nothing, so its cells must use identifiers from this set.
    for (const auto& identifier : viewModel_->registeredCells()) {
        mainCV_->registerCell([] { return ui::make<JEXCardCollectionCell>(); }, identifier);
    }
    if (auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(mainCV_->collectionViewLayout())) {
        flow->setScrollDirection(ui::ScrollDirection::vertical);
    }
}

void JEXSearchResultsViewController::setViewModel(std::shared_ptr<JEXSearchViewModel> viewModel) {
    // A null model is replaced by an empty one, which keeps the pointer valid for the grid's
    // callbacks.
    viewModel_ = viewModel ? std::move(viewModel) : JEXSearchViewModel::empty();
    mainCV_->reloadData();
}

void JEXSearchResultsViewController::appendSearchResults(const JEXSearchViewModel::Results& results) {
    // The hits go in before the reload, which makes the grid ask for its counts again.
    viewModel_->append(results);
    mainCV_->reloadData();
}

int JEXSearchResultsViewController::numberOfSections(ui::CollectionView&) {
    return JEXSearchViewModel::sectionCount;
}

int JEXSearchResultsViewController::numberOfItemsInSection(ui::CollectionView&, int section) {
    return viewModel_->rowCount(section);
}

std::shared_ptr<ui::CollectionViewCell> JEXSearchResultsViewController::cellForItemAt(
    ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    return collectionView.dequeueCell(viewModel_->reuseIdentifier(indexPath), indexPath);
}

void JEXSearchResultsViewController::willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                 ui::IndexPath indexPath) {
    configureCard(cell, indexPath);
}

void JEXSearchResultsViewController::configureCard(ui::CollectionViewCell& cell, ui::IndexPath indexPath) {
    auto* card = dynamic_cast<JEXCardCollectionCell*>(&cell);
    // A cell of another type is left as it is.
    if (!card) return;
    if (auto model = viewModel_->cardDataSource(indexPath.item)) card->card()->configureCard(std::move(model));
}

void JEXSearchResultsViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    auto link = viewModel_->cardLink(indexPath);
    // A card without a link neither opens anything nor reports a click.
    if (!link) return;
    // The model may be replaced by what the delegate does: keep the hit first.
    auto hit = viewModel_->result(indexPath.item);
    if (auto d = delegate()) d->didSelectNavigationLink(*link);
    // Without a query id the click is not reported, though the link has been opened.
    if (hit && hit->queryId()) {
        // The delegate is locked again because opening the link may have released it. Positions
        // count from 1, so item 0 is reported as 1.
        if (auto d = delegate()) d->sendAlgoliaClickEvent(hit->rawDictionary(), indexPath.item + 1, *hit->queryId());
    }
}

// With content 2000 high and a frame of 1080, an offset of 370 leaves exactly 550 and asks for
// nothing, while 400 leaves 520 and does. Content shorter than the frame also counts as near the
// end. Repeated calls while scrolling are expected; the coordinator lets one request through at a
// time.
void JEXSearchResultsViewController::didScroll(ui::ScrollView& scrollView) {
    if (!isNearEnd(scrollView.contentSize().height, scrollView.frame().size.height, scrollView.contentOffset().y))
        return;
    if (auto d = delegate()) d->fetchNextpage();
}

std::optional<ui::Size> JEXSearchResultsViewController::sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                      ui::IndexPath indexPath) {
    return viewModel_->railItemSize(indexPath);
}

// In a vertical flow layout this is the gap between rows; the next method gives the gap between
// cards within a row.
std::optional<double> JEXSearchResultsViewController::minimumLineSpacingForSectionAt(ui::CollectionView&,
                                                                                     ui::CollectionViewLayout&, int) {
    return JEXSearchViewModel::railCellRowSpacing;
}

std::optional<double> JEXSearchResultsViewController::minimumInteritemSpacingForSectionAt(ui::CollectionView&,
                                                                                          ui::CollectionViewLayout&,
                                                                                          int) {
    return JEXSearchViewModel::railCellSpacing;
}

}  // namespace orvio
