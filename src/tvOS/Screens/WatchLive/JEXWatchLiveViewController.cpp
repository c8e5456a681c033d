/*
 * Shows the live channels as a grid whose contents, sizes and links all come from the current view
 * model. Appearing asks the delegate for a load, and the answer comes back through the model
 * setter, which reloads the grid. The screen view needs both an appearance and a model with an
 * analytics context; a flag carries the pending appearance between the two.
 */
#include "tvOS/Screens/WatchLive/JEXWatchLiveViewController.h"

#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Components/CollectionGrid/JEXGridViews.h"

namespace orvio {

// Starting from the empty model keeps the model pointer set from the outset, so the grid callbacks
// and the setup code use it without a null check.
JEXWatchLiveViewController::JEXWatchLiveViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      viewModel_(JEXWatchLiveViewModel::empty()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void JEXWatchLiveViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureMainCollectionView();
    configureSpinner();
}

void JEXWatchLiveViewController::configureMainCollectionView() {
    auto root = view();
    grid::installFullScreenCollectionView(*root, mainCV_, this->self<JEXWatchLiveViewController>());
    mainCV_->setBackgroundColor(theme().backgroundColor());
    mainCV_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::automatic);
    mainCV_->setContentInset({0, 90, 60, 90});
    // Cell types are registered once, from the model present when the view loads, normally the
    // empty one. A later model must therefore use a reuse identifier that is already in that list.
    for (const auto& cell : viewModel_->classCells()) mainCV_->registerCell(cell.cellType, cell.id);
}

void JEXWatchLiveViewController::configureSpinner() {
    auto root = view();
    grid::installCentredSpinner(*root, spinnerView_);
}

// If the current model already has a context, even one from an earlier appearance, the screen view
// goes out here; otherwise the flag stays raised and the next model with a context sends it.
// Emitting after the request also covers a delegate that sets the model before returning.
void JEXWatchLiveViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto d = delegate_.lock()) d->fetchLiveStreams();
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

// Null stands for the empty model. The old selection is cleared before the reload, as its index
// paths belong to the previous list.
void JEXWatchLiveViewController::setViewModel(std::shared_ptr<const JEXWatchLiveViewModel> viewModel) {
    viewModel_ = viewModel ? std::move(viewModel) : JEXWatchLiveViewModel::empty();
    for (const auto& selected : mainCV_->indexPathsForSelectedItems()) mainCV_->deselectItem(selected, false);
    mainCV_->reloadData();
    // An empty grid has no first item to select.
    if (viewModel_->numberOfItems() > 0) {
        mainCV_->selectItem(ui::IndexPath{0, 0}, false, ui::ScrollPosition::top);
    }
    // A pending screen view is sent before the collection event of the same model.
    emitScreenViewIfNeeded();
    analytics::emitCollectionShown(emitter_, viewModel_->collectionContext());
}

void JEXWatchLiveViewController::showSpinner(bool show) {
    if (show) {
        spinnerView_->startAnimating();
    } else {
        spinnerView_->stopAnimating();
    }
}

// The flag is lowered only after an emission, so a model without a context leaves the screen view
// pending, and further models in the same appearance do not repeat it.
void JEXWatchLiveViewController::emitScreenViewIfNeeded() {
    const auto& context = viewModel_->analyticsContext();
    if (!shouldEmitScreenView_ || !context) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *context);
    shouldEmitScreenView_ = false;
}

void JEXWatchLiveViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate_.lock()) d->didSelectNavigationLink(link);
}

// MARK: Grid

int JEXWatchLiveViewController::numberOfItemsInSection(ui::CollectionView&, int) {
    return viewModel_->numberOfItems();
}

// Only dequeues; the card is filled in when the cell is about to be displayed.
std::shared_ptr<ui::CollectionViewCell> JEXWatchLiveViewController::cellForItemAt(ui::CollectionView& collectionView,
                                                                                  ui::IndexPath indexPath) {
    return collectionView.dequeueCell(viewModel_->cellReuseIdentifier(), indexPath);
}

// A cell of another type, or a position for which the model has no card, is left as it is.
void JEXWatchLiveViewController::willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell,
                                             ui::IndexPath indexPath) {
    auto* liveCell = dynamic_cast<JEXLiveCardCell*>(&cell);
    if (!liveCell) return;
    if (auto model = viewModel_->cardDataSource(indexPath.item)) liveCell->card()->configureCard(model, std::nullopt);
}

// A card without a link does nothing when chosen.
void JEXWatchLiveViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    if (auto link = viewModel_->cardLink(indexPath.item)) didSelectNavigationLink(*link);
}

// One size serves every item, so the index path is ignored.
std::optional<ui::Size> JEXWatchLiveViewController::sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                  ui::IndexPath) {
    return viewModel_->cellItemSize();
}

std::optional<double> JEXWatchLiveViewController::minimumLineSpacingForSectionAt(ui::CollectionView&,
                                                                                 ui::CollectionViewLayout&, int) {
    return viewModel_->cellItemSpacing();
}

}  // namespace orvio
