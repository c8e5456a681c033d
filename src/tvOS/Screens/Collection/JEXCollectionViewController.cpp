/*
 * Shows a collection as a grid of cards under one heading, with a spinner while it loads. The
 * grid's callbacks read their counts, cells, sizes and texts from the current view model, which
 * setViewModel replaces before reloading the grid. Card choices, appearance and dismissal go to a
 * weakly held delegate. The screen view event needs both an appearance and a model with an
 * analytics context, so both paths try to send it.
 */
#include "tvOS/Screens/Collection/JEXCollectionViewController.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Components/CollectionGrid/JEXGridViews.h"
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"

namespace orvio {

namespace {
constexpr double kScreensPrepared = 3;
}  // namespace

// Starts with the empty view model, so the grid's callbacks have something to read before the
// collection arrives. Without an emitter argument, the environment's current one is used.
JEXCollectionViewController::JEXCollectionViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      viewModel_(JEXCollectionViewModel::empty()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void JEXCollectionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureMainCollectionView();
    registerReusableViews();
    configureSpinner();
}

void JEXCollectionViewController::configureMainCollectionView() {
    auto root = view();
    grid::installFullScreenCollectionView(*root, mainCV_, this->self<JEXCollectionViewController>());
    mainCV_->setBackgroundColor(theme().backgroundColor());
    mainCV_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::automatic);
    // Keeps 90 free at the left and right and 60 below the last row.
    mainCV_->setContentInset({0, 90, 60, 90});
    // The rows below the screen are made ahead with their cards' words, as many as a tall terminal's drawing reads
    // under the screen; their pictures load as they are displayed.
    mainCV_->setPreparesCellsAhead(true, kScreensPrepared);
    // Cells and headers are registered once, from the view model held when the view loads.
    // setViewModel only reloads the grid, so a later model must use identifiers registered here.
    for (const auto& cell : viewModel_->classCells()) mainCV_->registerCell(cell.cellType, cell.id);
}

void JEXCollectionViewController::registerReusableViews() {
    for (const auto& header : viewModel_->reusableNibViews()) {
        mainCV_->registerSupplementary(ui::kElementKindSectionHeader, header.viewName, header.id);
    }
}

void JEXCollectionViewController::configureSpinner() {
    auto root = view();
    grid::installCentredSpinner(*root, spinnerView_);
}

void JEXCollectionViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto d = delegate_.lock()) d->viewDidAppear();
    // Set again on each appearance, so returning to the screen counts as a new view. If the model
    // has no analytics context yet, the flag stays set and setViewModel sends the event later.
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXCollectionViewController::setViewModel(std::shared_ptr<const JEXCollectionViewModel> viewModel) {
    // Null becomes the empty model, which keeps viewModel_ non-null; the other methods dereference
    // it without a check.
    viewModel_ = viewModel ? std::move(viewModel) : JEXCollectionViewModel::empty();
    mainCV_->reloadData();
    emitScreenViewIfNeeded();
}

void JEXCollectionViewController::showSpinner(bool show) {
    if (show) {
        spinnerView_->startAnimating();
    } else {
        spinnerView_->stopAnimating();
    }
}

void JEXCollectionViewController::emitScreenViewIfNeeded() {
    const auto& context = viewModel_->analyticsContext();
    if (!shouldEmitScreenView_ || !context) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *context);
    // Cleared only after sending, so a second setViewModel during the same appearance does not
    // send the event again.
    shouldEmitScreenView_ = false;
}

void JEXCollectionViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate_.lock()) d->didSelectNavigationLink(link);
}

void JEXCollectionViewController::dismiss(bool animated, std::function<void()> completion) {
    auto self = this->self<JEXCollectionViewController>();
    // The captured shared pointer keeps the controller alive until the dismissal has finished. The
    // delegate is told first, then the caller's completion runs, if there is one.
    ui::ViewController::dismiss(animated, [self, completion = std::move(completion)] {
        self->reportDismissal();
        if (completion) completion();
    });
}

// The other way to reportDismissal: here another controller reports the dismissal, whereas
// dismiss() reports from its own completion.
void JEXCollectionViewController::didDismissViewController(ui::ViewController&) {
    reportDismissal();
}

void JEXCollectionViewController::reportDismissal() {
    // The delegate receives this controller, not the one passed to didDismissViewController.
    // Nothing happens once the delegate is gone.
    if (auto d = delegate_.lock()) d->didDismissViewController(*this);
}

// MARK: Grid

int JEXCollectionViewController::numberOfItemsInSection(ui::CollectionView&, int) {
    // Each entry of sections() is one card of the grid, not a grid section: 12 entries give 12
    // items. The section argument is therefore not used.
    return static_cast<int>(viewModel_->sections().size());
}

std::shared_ptr<ui::CollectionViewCell> JEXCollectionViewController::cellForItemAt(ui::CollectionView& collectionView,
                                                                                   ui::IndexPath indexPath) {
    auto cell = collectionView.dequeueCell(viewModel_->cellReuseIdentifier(), indexPath);
    // Configured as it is made, displayed or ahead of its display (whose pictures wait for it).
    if (auto* cardCell = dynamic_cast<JEXCardCollectionCell*>(cell.get())) {
        // The item number alone picks the card, matching the count above; without a data source
        // the card is not configured.
        if (auto model = viewModel_->cardDataSource(indexPath.item)) cardCell->card()->configureCard(model);
    }
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> JEXCollectionViewController::viewForSupplementaryElement(
    ui::CollectionView& collectionView, const std::string&, ui::IndexPath indexPath) {
    return collectionView.dequeueSupplementary(ui::kElementKindSectionHeader, viewModel_->headerViewIdentifier(),
                                               indexPath);
}

void JEXCollectionViewController::willDisplaySupplementaryView(ui::CollectionView&, ui::CollectionReusableView& view,
                                                               const std::string&, ui::IndexPath) {
    // The heading gets its texts when it is about to be displayed, not when it is dequeued, so it
    // shows the model current at that moment. Views of another type are left as they are.
    auto* heading = dynamic_cast<JEXReusableHeadingView*>(&view);
    if (!heading) return;
    heading->refreshImage(std::nullopt);
    heading->refreshTitle(viewModel_->titleItem());
    heading->refreshSubtitle(viewModel_->descriptionItem());
}

void JEXCollectionViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    // A card without a link does nothing when chosen.
    if (auto link = viewModel_->cardLink(indexPath.item)) didSelectNavigationLink(*link);
}

std::optional<ui::Size> JEXCollectionViewController::sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                   ui::IndexPath) {
    // One size for the whole grid: the index path is not consulted.
    return viewModel_->cellItemSize();
}

std::optional<double> JEXCollectionViewController::minimumLineSpacingForSectionAt(ui::CollectionView&,
                                                                                  ui::CollectionViewLayout&, int) {
    return viewModel_->cellItemSpacing();
}

std::optional<ui::Size> JEXCollectionViewController::referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                                     ui::CollectionViewLayout&,
                                                                                     int section) {
    // Only the first section has a heading; a zero size leaves the others without one. The width
    // follows the grid's frame, so a frame 1920 wide gives a heading 1920 wide and kHeaderHeight
    // high.
    if (section != 0) return ui::Size{0, 0};
    return ui::Size{collectionView.frame().size.width, kHeaderHeight};
}

}  // namespace orvio
