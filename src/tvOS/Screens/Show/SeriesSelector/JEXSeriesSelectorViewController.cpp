/*
 * Two nested collection views share this one object as data source and delegate: an outer list
 * with at most one cell, and the rail of cards inside that cell. The data source and sizing
 * callbacks tell them apart by comparing the view they are given with mainCV_, and treat any other
 * view as the rail. Counts, sizes and texts come from viewModel_, which is never null because a
 * null model is replaced by the empty one. Focus moves reach the panel by way of a delayed call to
 * updateSelectedVideoRail.
 */
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewController.h"

#include "dispatch/Perform.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Screen.h"

namespace orvio {

namespace {

// Scheduling and cancelling must use this same key, or a pending panel update would survive the
// next focus move.
constexpr const char* kSelectorPanelPerformKey = "updateSelectedVideoRail";
constexpr double kSelectorPanelDelay = 0.3;
constexpr double kTopMargin = 60;

}  // namespace

JEXSeriesSelectorViewController::~JEXSeriesSelectorViewController() {
    // Pending performs are keyed by this object's address, so they are dropped before that address
    // stops being valid.
    dispatch::cancelAllPerforms(this);
}

void JEXSeriesSelectorViewController::setUp() {
    ui::ViewController::setUp();
    // Must run before the view loads, since viewDidLoad's two helpers dereference mainCV_ without
    // a check. The empty rectangle is only a start; the constraints set the real frame.
    mainCV_ = ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>());
}

void JEXSeriesSelectorViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureViews();
    registerMainCollectionView();
}

void JEXSeriesSelectorViewController::configureViews() {
    auto root = view();
    root->addSubview(mainCV_);
    // The screen's own top margin, as the television keeps a full-screen list clear of its top edge: the heading,
    // at the top of the one cell, would otherwise touch the edge.
    ui::Constraint::activate({
        mainCV_->topAnchor().constraintEqualTo(root->topAnchor(), kTopMargin),
        mainCV_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        mainCV_->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        mainCV_->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
    });
    root->setBackgroundColor(ui::Color::clear());
}

void JEXSeriesSelectorViewController::registerMainCollectionView() {
    auto me = self<JEXSeriesSelectorViewController>();
    mainCV_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    mainCV_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    mainCV_->setContentInset({0, 0, 0, 0});
    mainCV_->setBackgroundColor(ui::Color::clear());
    // The identifier has to be the one configureMainCell dequeues with.
    mainCV_->registerCell([] { return ui::make<JEXShowSeriesContainer>(); }, JEXShowSeriesContainer::reuseIdentifier);
}

void JEXSeriesSelectorViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // setViewModel only stores the model, so this reload is what brings a newly set one on screen.
    mainCV_->reloadData();
}

int JEXSeriesSelectorViewController::numberOfItemsInSection(ui::CollectionView& collectionView, int) {
    // With eight series the outer list reports 1 and the rail 8. With none the outer list reports
    // 0, so no container cell is asked for.
    return &collectionView == mainCV_.get() ? viewModel_->mainCVCount() : viewModel_->railItemCount();
}

std::shared_ptr<ui::CollectionViewCell> JEXSeriesSelectorViewController::cellForItemAt(
    ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    if (&collectionView == mainCV_.get()) return configureMainCell(indexPath);
    return configureCellForRail(collectionView, indexPath);
}

std::optional<ui::Size> JEXSeriesSelectorViewController::sizeForItemAt(ui::CollectionView& collectionView,
                                                                       ui::CollectionViewLayout&, ui::IndexPath) {
    // The single cell fills the list: in a root view 1080 high, the 60 margin leaves a cell 1020
    // high.
    if (&collectionView == mainCV_.get()) return mainCV_->frame().size;
    return viewModel_->railItemSize();
}

std::shared_ptr<ui::CollectionViewCell> JEXSeriesSelectorViewController::configureMainCell(ui::IndexPath indexPath) {
    auto cell = mainCV_->dequeueCell(JEXShowSeriesContainer::reuseIdentifier, indexPath);
    if (auto* container = dynamic_cast<JEXShowSeriesContainer*>(cell.get())) {
        auto me = self<JEXSeriesSelectorViewController>();
        container->refreshBackgroundColour(ui::Color::clear());
        container->refreshHeading(viewModel_->headingText(), 0);
        container->refreshHeadingTitleSpacing(170, nullptr);
        container->refreshTitle(std::nullopt);
        // Passing this controller on is what routes the rail's callbacks into the same methods as
        // the outer list's. The registrations passed along carry the identifier that
        // configureCellForRail dequeues with.
        container->refreshCollectionView(std::static_pointer_cast<ui::CollectionViewDataSource>(me),
                                         std::static_pointer_cast<ui::CollectionViewDelegate>(me),
                                         viewModel_->railCollectionViewHeight(), JEXConfig::cardStandardSpacing,
                                         viewModel_->railClassCells(), false);
    }
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> JEXSeriesSelectorViewController::configureCellForRail(
    ui::CollectionView& railCV, ui::IndexPath indexPath) {
    auto cell = railCV.dequeueCell(JEXCardCollectionCell::reuseIdentifier, indexPath);
    if (auto* card = dynamic_cast<JEXCardCollectionCell*>(cell.get())) {
        // Without a data source for the index, the card is returned just as it was dequeued.
        if (auto dataSource = viewModel_->cardViewDataSource(indexPath.item)) card->card()->configureCard(dataSource);
    }
    return cell;
}

void JEXSeriesSelectorViewController::didUpdateFocusIn(ui::CollectionView&, const ui::CollectionViewFocusUpdateContext&,
                                                       ui::FocusAnimationCoordinator&) {
    // Each move restarts the wait. If the focus moves at 0.0 and 0.2 seconds and then rests, the
    // first update is cancelled and a single one runs at about 0.5.
    dispatch::cancelPerforms(this, kSelectorPanelPerformKey);
    // A weak pointer keeps the waiting closure from prolonging the controller's life.
    std::weak_ptr<JEXSeriesSelectorViewController> weak = self<JEXSeriesSelectorViewController>();
    dispatch::performAfter(this, kSelectorPanelPerformKey, kSelectorPanelDelay, [weak] {
        if (auto me = weak.lock()) me->updateSelectedVideoRail();
    });
}

void JEXSeriesSelectorViewController::updateSelectedVideoRail() {
    // The focus is read when the delay ends, not taken from the earlier callback, and is then
    // resolved inwards: first the outer cell containing it, then its index in that cell's rail. If
    // any step finds nothing, for instance because the focus has gone elsewhere, the panel keeps
    // its present texts.
    const auto focused = ui::Screen::main().focusedItem();
    if (!focused || !isViewLoaded()) return;
    auto container = std::dynamic_pointer_cast<JEXShowSeriesContainer>(cellContaining(*focused, *mainCV_));
    if (!container) return;
    const auto railIndexPath = indexPathContaining(*focused, *container->collectionView());
    if (!railIndexPath) return;
    configureVideoInfo(*container, railIndexPath->item);
}

void JEXSeriesSelectorViewController::configureVideoInfo(JEXShowSeriesContainer& cell, std::int64_t index) {
    cell.refreshVideoInfoTitle(viewModel_->videoInfoTitle(index));
    cell.refreshVideoInfoDescription(viewModel_->videoInfoDescription(index));
}

void JEXSeriesSelectorViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    const auto link = viewModel_->link(indexPath.item);
    if (!link) return;
    // The delegate is held weakly, so it may be gone, and the choice then has no effect. The local
    // strong pointer keeps it alive during the call.
    if (auto d = delegate()) d->didSelectSeries(*link);
}

}  // namespace orvio
