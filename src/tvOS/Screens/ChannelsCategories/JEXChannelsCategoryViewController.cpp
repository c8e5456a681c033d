#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryViewController.h"

#include "dispatch/Queue.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Components/CollectionGrid/JEXGridViews.h"
#include "tvOS/Components/LogoHeadingView/JEXLogoHeadingView.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelCategoryCell.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryTitleView.h"

namespace orvio {

namespace {
/// Whether the item lies in the grid's first row of tiles (the first section that has any).
bool inFirstRow(ui::CollectionView& grid, ui::IndexPath indexPath) {
    for (int section = 0; section < grid.numberOfSections(); ++section) {
        if (grid.numberOfItems(section) == 0) continue;
        const auto first = grid.layoutAttributesForItem({section, 0});
        const auto item = grid.layoutAttributesForItem(indexPath);
        return first && item && item->frame.minY() == first->frame.minY();
    }
    return false;
}
}  // namespace

JEXChannelsCategoryViewController::JEXChannelsCategoryViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      jexConfig_(JEXConfig::shared()),
      viewModel_(JEXChannelsCategoryViewModel::empty()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void JEXChannelsCategoryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(theme().backgroundColor());
    configureCollectionView();
}

void JEXChannelsCategoryViewController::configureCollectionView() {
    auto root = view();
    grid::installFullScreenCollectionView(*root, mainCV_, this->self<JEXChannelsCategoryViewController>());
    mainCV_->setBackgroundColor(theme().backgroundColor());
    mainCV_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    const double margin = jexConfig_->horizontalSafeMargin;
    mainCV_->setContentInset({0, margin, 90, margin});
    // Back from a channel or a category, focus returns to the tile that opened it, as the platform does after a
    // transition, instead of starting over at the first channel.
    mainCV_->setRemembersLastFocusedIndexPath(true);
    // The tiles and section titles past the screen are made ahead for the terminal's drawing, which reads them above
    // and below the screen (three screens of rows fill a terminal of seventy rows).
    mainCV_->setPreparesCellsAhead(true, 3);
    mainCV_->setPreparesSupplementaryViewsAhead(true);  // a section's title reads above its rows when scrolled away
    for (const auto& cell : viewModel_->classCells()) mainCV_->registerCell(cell.cellName, cell.id);
    for (const auto& header : viewModel_->reusableClassViews()) {
        mainCV_->registerSupplementary(ui::kElementKindSectionHeader, header.viewName, header.id);
    }

    grid::installCentredSpinner(*root, spinnerView_);
}

void JEXChannelsCategoryViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXChannelsCategoryViewController::setViewModel(std::shared_ptr<const JEXChannelsCategoryViewModel> viewModel) {
    viewModel_ = viewModel ? std::move(viewModel) : JEXChannelsCategoryViewModel::empty();
    mainCV_->reloadData();
    emitScreenViewIfNeeded();
}

void JEXChannelsCategoryViewController::showSpinner(bool show) {
    if (show) {
        spinnerView_->startAnimating();
    } else {
        spinnerView_->stopAnimating();
    }
}

void JEXChannelsCategoryViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_ || viewModel_ == JEXChannelsCategoryViewModel::empty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *viewModel_);
    shouldEmitScreenView_ = false;
}

// MARK: Grid

int JEXChannelsCategoryViewController::numberOfSections(ui::CollectionView&) {
    return viewModel_->sectionCount();
}

int JEXChannelsCategoryViewController::numberOfItemsInSection(ui::CollectionView&, int section) {
    return viewModel_->itemCount(section);
}

std::shared_ptr<ui::CollectionViewCell> JEXChannelsCategoryViewController::cellForItemAt(
    ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    auto identifier = viewModel_->cellIdentifier(indexPath);
    if (!identifier) {
        // Every section with items has an identifier; this only guards the grid against a model that changed.
        return ui::make<ui::CollectionViewCell>();
    }
    auto cell = collectionView.dequeueCell(*identifier, indexPath);
    // A tile's words are set as it is made, so that one made ahead of the screen reads in the terminal's drawing;
    // its picture loads only once it is displayed.
    if (auto* tile = dynamic_cast<JEXChannelCategoryCell*>(cell.get())) {
        if (*identifier == JEXChannelsCategoryViewModel::reuseIdentifierChannels)
            tile->refreshDescription(viewModel_->itemDescription(indexPath));
        else if (*identifier == JEXChannelsCategoryViewModel::reuseIdentifierCategories)
            tile->refreshTitle(viewModel_->itemTitle(indexPath));
        tile->showPictureArea(viewModel_->itemImagelink(indexPath).has_value());
    }
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> JEXChannelsCategoryViewController::viewForSupplementaryElement(
    ui::CollectionView& collectionView, const std::string& kind, ui::IndexPath indexPath) {
    auto identifier = viewModel_->headerIdentifier(indexPath.section);
    if (!identifier) return ui::make<ui::CollectionReusableView>();
    auto header = collectionView.dequeueSupplementary(kind, *identifier, indexPath);
    if (auto logo = std::dynamic_pointer_cast<JEXLogoHeadingView>(header)) {
        logo->refreshUI(JEXLogoHeadingView::AlignRight{collectionView.contentInset()});
    }
    // Titled when made, so that one made ahead of its display reads as it will show.
    if (auto* title = dynamic_cast<JEXChannelsCategoryTitleView*>(header.get()))
        title->refreshTitle(viewModel_->sectionTitle(indexPath.section));
    return header;
}

void JEXChannelsCategoryViewController::willDisplaySupplementaryView(ui::CollectionView&,
                                                                     ui::CollectionReusableView& view,
                                                                     const std::string&, ui::IndexPath indexPath) {
    if (auto* title = dynamic_cast<JEXChannelsCategoryTitleView*>(&view)) {
        title->refreshTitle(viewModel_->sectionTitle(indexPath.section));
    }
}

void JEXChannelsCategoryViewController::willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                    ui::IndexPath indexPath) {
    auto* tile = dynamic_cast<JEXChannelCategoryCell*>(&cell);
    const auto& identifier = cell.reuseIdentifier();
    if (!tile || identifier.empty()) return;
    if (identifier == JEXChannelsCategoryViewModel::reuseIdentifierChannels) {
        tile->refreshImageView(viewModel_->itemImagelink(indexPath), false);
    } else if (identifier == JEXChannelsCategoryViewModel::reuseIdentifierCategories) {
        tile->refreshImageView(viewModel_->itemImagelink(indexPath), true);
    }
}

void JEXChannelsCategoryViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    auto link = viewModel_->itemLink(indexPath);
    auto delegate = delegate_.lock();
    if (link && delegate) delegate->didSelectNavigationLink(*link);
}

void JEXChannelsCategoryViewController::didUpdateFocusIn(ui::CollectionView& collectionView,
                                                         const ui::CollectionViewFocusUpdateContext& context,
                                                         ui::FocusAnimationCoordinator&) {
    // A tile of the first row brings the page back to its top, the logo heading and the channels' title in view, as
    // home goes back to its top at its first item: up from there, the tab bar comes back over the heading, not over
    // the tiles' words. After the focus update, whose own scrolling only shows the tile whole.
    if (!context.nextFocusedIndexPath || !inFirstRow(collectionView, *context.nextFocusedIndexPath)) return;
    std::weak_ptr<ui::CollectionView> grid = mainCV_;
    dispatch::Queue::main().async(grid, &ui::CollectionView::setContentOffset, mainCV_->minimumContentOffset(), true);
}

std::optional<ui::Size> JEXChannelsCategoryViewController::sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                         ui::IndexPath indexPath) {
    return viewModel_->itemSize(indexPath.section);
}

std::optional<ui::Size> JEXChannelsCategoryViewController::referenceSizeForHeaderInSection(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, int section) {
    return viewModel_->headerSize(section, collectionView.frame().size.width);
}

}  // namespace orvio
