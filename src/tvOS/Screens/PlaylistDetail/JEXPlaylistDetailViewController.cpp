/*
 * Runs the playlist page as one vertical collection view whose rail cells hold collection views of
 * their own, with this controller as data source and delegate for both levels. Each callback
 * therefore first works out which level is asking and which section it belongs to, then reads the
 * view model. A new model reloads the main view, which configures the cells, which in turn hand
 * the controller to their rails. Focus moves in the episodes rail update the panel below it, and
 * presses become links for the delegate. Screen and rail analytics are held back so that they go
 * out once per appearance.
 */
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailViewController.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"
#include "tvOS/Components/CollectionGrid/JEXGridViews.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "tvOS/Screens/PlaylistDetail/Cells/JEXPlaylistEpisodesContainerCell.h"

namespace orvio {
namespace {

constexpr double kScreensPrepared = 3;

/// The main collection view's cells: the header, the episodes' rail and the more-playlists rail.
std::vector<JEXCellRegistration> playlistDetailMainCells() {
    return {
        {"JEXPlaylistDetailCell", JEXPlaylistDetailCell::reuseIdentifier,
         [] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXPlaylistDetailCell>()); }},
        {"JEXPlaylistEpisodesContainerCell", JEXPlaylistEpisodesContainerCell::reuseIdentifier,
         [] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXPlaylistEpisodesContainerCell>()); }},
        {"JEXCollectionRailCell", JEXCollectionRailCell::reuseIdentifier,
         [] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXCollectionRailCell>()); }},
    };
}

}  // namespace

// The model starts as the empty one and setViewModel replaces null with it, so the callbacks can
// use viewModel_ without a null check.
JEXPlaylistDetailViewController::JEXPlaylistDetailViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : viewModel_(JEXPlaylistDetailViewModel::empty()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void JEXPlaylistDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::clear());
    auto layout = ui::make<ui::CollectionViewFlowLayout>();
    mainCV_ = ui::make<ui::CollectionView>(ui::Rect{}, layout);
    grid::installFullScreenCollectionView(*root, mainCV_, this->self<JEXPlaylistDetailViewController>());
    mainCV_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    // The rails below the screen are made ahead with their cards' words, as many as a tall terminal's drawing reads
    // under the screen; their pictures load as they are displayed.
    mainCV_->setPreparesCellsAhead(true, kScreensPrepared);
    // Each identifier that getReuseId returns for the main view must be registered here before the
    // first dequeue. The card cells are not in this list: they are handed to the rails in
    // configureCollectionViewCell.
    for (const auto& cell : playlistDetailMainCells()) mainCV_->registerCell(cell.make, cell.id);

    spinnerView_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large);
    grid::installCentredSpinner(*root, spinnerView_);
}

// Arms the screen event for this appearance. If the model is already loaded it goes out now,
// otherwise setViewModel sends it later.
void JEXPlaylistDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXPlaylistDetailViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Forgets which rails were reported, so they can be reported again after the page comes back.
    collectionViewAnalyticsRegister_.reset();
}

// Before the view has loaded there is no collection view to offer, so the list is empty.
std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXPlaylistDetailViewController::preferredFocusEnvironments() const {
    if (!mainCV_) return {};
    return {mainCV_};
}

// May be called before the view loads: the model is kept, and the reload is skipped because no
// collection view exists yet. The reload comes before the screen event, which goes out here only
// if the page has already appeared.
void JEXPlaylistDetailViewController::setViewModel(std::shared_ptr<const JEXPlaylistDetailViewModel> viewModel) {
    viewModel_ = viewModel ? std::move(viewModel) : JEXPlaylistDetailViewModel::empty();
    if (mainCV_) mainCV_->reloadData();
    emitScreenViewIfNeeded();
}

void JEXPlaylistDetailViewController::showSpinner(bool show) {
    // The spinner is created in viewDidLoad, so an earlier call does nothing.
    if (!spinnerView_) return;
    if (show) {
        spinnerView_->startAnimating();
    } else {
        spinnerView_->stopAnimating();
    }
}

void JEXPlaylistDetailViewController::emitScreenViewIfNeeded() {
    // As the other grids: the event of an appearance waits for the loaded model.
    if (!shouldEmitScreenView_ || viewModel_->isModelEmpty()) return;
    // Clearing the flag afterwards limits the event to one per appearance, even if another model
    // is set while the page is visible.
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *viewModel_);
    shouldEmitScreenView_ = false;
}

// In the main view the section number is itself the raw section type. In a rail the passed section
// is ignored: what counts is where the main view holds the rail's cell, so cards in the rail at
// {1, 0} resolve to raw section 1 whatever their own index path says. The result is none if the
// number is not a known type or the rail's cell is not found.
std::optional<SectionType> JEXPlaylistDetailViewController::getSectionOnMainCV(ui::CollectionView& collectionView,
                                                                               std::optional<int> section) {
    if (isMain(collectionView)) return section ? sectionTypeFromRaw(*section) : std::nullopt;
    // The rail's cell, displayed or made ahead of its display.
    const auto indexPath = indexPathOfCellHolding(collectionView, *mainCV_);
    return indexPath ? sectionTypeFromRaw(indexPath->section) : std::nullopt;
}

// The same section needs a different cell at each level: the main view gets the container that
// holds a rail, and the rail gets a card. The header has no inner level, so its identifier does
// not depend on the flag.
std::string JEXPlaylistDetailViewController::getReuseId(SectionType section, bool isMainCV) const {
    switch (section) {
        case SectionType::playlistDetails:
            return JEXPlaylistDetailCell::reuseIdentifier;
        case SectionType::episodeContainer:
            return isMainCV ? JEXPlaylistEpisodesContainerCell::reuseIdentifier
                            : JEXCardCollectionCell::reuseIdentifier;
        case SectionType::morePlaylist:
            return isMainCV ? JEXCollectionRailCell::reuseIdentifier : JEXPlaylistCardCell::reuseIdentifier();
    }
    return {};
}

int JEXPlaylistDetailViewController::numberOfSections(ui::CollectionView& collectionView) {
    return viewModel_->sectionCount(isMain(collectionView));
}

int JEXPlaylistDetailViewController::numberOfItemsInSection(ui::CollectionView& collectionView, int section) {
    auto type = getSectionOnMainCV(collectionView, section);
    // A rail whose section cannot be resolved reports no items, so no card is requested for it.
    if (!type) return 0;
    return viewModel_->getItemCount(*type, isMain(collectionView));
}

std::shared_ptr<ui::CollectionViewCell> JEXPlaylistDetailViewController::cellForItemAt(
    ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    auto type = getSectionOnMainCV(collectionView, indexPath.section);
    // The data source still has to return a cell when the section is unknown, so a blank one is
    // made without going through the reuse pool.
    if (!type) return ui::make<ui::CollectionViewCell>();
    auto cell = collectionView.dequeueCell(getReuseId(*type, isMain(collectionView)), indexPath);
    if (cell) configureCollectionViewCell(*cell, indexPath.item);
    return cell;
}

// Picks the set-up by the cell's real type, so one method serves both levels. The item index
// matters only for the two card types; the header and the rails take their content from the model
// as a whole. The order of the tests matters: the episodes container is also a
// JEXCollectionRailCell, and if the plain rail were tested first it would be given the heading and
// cards of the playlists rail.
void JEXPlaylistDetailViewController::configureCollectionViewCell(ui::CollectionViewCell& cell, int item) {
    auto self = this->self<JEXPlaylistDetailViewController>();
    if (auto* header = dynamic_cast<JEXPlaylistDetailCell*>(&cell)) {
        header->setDelegate(std::static_pointer_cast<JEXPlaylistDetailCellDelegate>(self));
        header->setupStaticUIElements(viewModel_->isModelEmpty());
        header->setDetails(viewModel_->playListTitle(), viewModel_->description(), viewModel_->playlistDuration());
        header->setPlaylistImages(viewModel_->getPlayListImages());
        header->setAccessibilityLabel(viewModel_->detailsA11yText());
        return;
    }
    if (auto* episodes = dynamic_cast<JEXPlaylistEpisodesContainerCell*>(&cell)) {
        // While the placeholder model is in place the heading is an empty string, so no title
        // stands above a rail without episodes.
        episodes->refreshTitle(viewModel_->isModelEmpty() ? std::string() : std::string(kEpisodesTitle));
        std::vector<JEXCellRegistration> cells;
        for (const auto& c : viewModel_->railClassCells()) cells.push_back({"JEXCardCollectionCell", c.id, c.cellType});
        // Passing this controller as data source and delegate is what brings the rail's own
        // callbacks back here. The rail is made 4 points taller than its card.
        episodes->refreshCollectionView(std::static_pointer_cast<ui::CollectionViewDataSource>(self),
                                        std::static_pointer_cast<ui::CollectionViewDelegate>(self),
                                        static_cast<float>(JEXConfig::railCardStandardNoLabelSize.height + 4),
                                        JEXConfig::cardStandardSpacing, cells, false);
        return;
    }
    if (auto* card = dynamic_cast<JEXCardCollectionCell*>(&cell)) {
        // Hidden first because a reused cell may still show another episode; it is shown again
        // only when the model has a card for this item.
        card->card()->setHidden(true);
        if (auto model = viewModel_->cardDataSource(item)) {
            card->card()->setHidden(false);
            card->card()->configureCard(model);
        }
        return;
    }
    if (auto* rail = dynamic_cast<JEXCollectionRailCell*>(&cell)) {
        rail->refreshHeadingLabel(std::nullopt);
        rail->refreshTileLabel(
            TextStyleItem{kMorePlaylistsTitle, design::VELTextStyleName::headlineSmall, ui::Color::white()});
        const std::vector<JEXCellRegistration> cells{
            {"JEXPlaylistCardCell", JEXPlaylistCardCell::reuseIdentifier(),
             [] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXPlaylistCardCell>()); }}};
        // As for the episodes, the rail calls back into this controller; here the height is the
        // playlist card's plus 10 points, with a spacing of 50.
        rail->refreshCollectionView(std::static_pointer_cast<ui::CollectionViewDataSource>(self),
                                    std::static_pointer_cast<ui::CollectionViewDelegate>(self),
                                    static_cast<float>(JEXConfig::railPlaylistCardSize.height + 10), 50, cells, false);
        return;
    }
    if (auto* playlist = dynamic_cast<JEXPlaylistCardCell*>(&cell)) {
        if (auto model = viewModel_->morePlaylistscardDataSource(item)) playlist->configure(*model);
    }
}

std::optional<ui::Size> JEXPlaylistDetailViewController::sizeForItemAt(ui::CollectionView& collectionView,
                                                                       ui::CollectionViewLayout&,
                                                                       ui::IndexPath indexPath) {
    auto type = getSectionOnMainCV(collectionView, indexPath.section);
    if (!type) return ui::Size{0, 0};
    // Both levels are measured against the main view's width, not the rail's own; the flag tells
    // the model whether a whole section or a single card is meant.
    return viewModel_->getItemSize(*type, mainCV_->frame().size.width, isMain(collectionView));
}

std::optional<ui::EdgeInsets> JEXPlaylistDetailViewController::insetForSectionAt(ui::CollectionView& collectionView,
                                                                                 ui::CollectionViewLayout&,
                                                                                 int section) {
    // Only the playlists section in the main view is set off, by 85 points above it. The check on
    // the level keeps that gap out of the rail itself, whose cards would otherwise be pushed down
    // as well.
    if (isMain(collectionView) && sectionTypeFromRaw(section) == SectionType::morePlaylist) {
        return ui::EdgeInsets{85, 0, 0, 0};
    }
    return ui::EdgeInsets{};
}

// The panel has no text until an episode is chosen, so the first card to be displayed fills it
// from item 0 and ends the call there. Once the panel's title has text, cards go on to the
// analytics step, as do cells of other types. The container may be absent, in which case the panel
// is left alone.
void JEXPlaylistDetailViewController::willDisplay(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                                                  ui::IndexPath indexPath) {
    if (dynamic_cast<JEXCardCollectionCell*>(&cell)) {
        auto container = std::dynamic_pointer_cast<JEXPlaylistEpisodesContainerCell>(mainCV_->cellForItem({1, 0}));
        if (container && container->isVideoInfoEmpty()) {
            updateSelectedVideoRail(0);
            return;
        }
    }
    emitMorePlaylistCollectionViewIfNeeded(collectionView, indexPath);
}

// Reports a section the first time one of its cells is displayed. The key is the section's raw
// number as text, such as "1", and it stays registered until the page disappears, so scrolling
// back and forth adds no events. A section without an event context leaves no key, so a later
// display can try again.
void JEXPlaylistDetailViewController::emitMorePlaylistCollectionViewIfNeeded(ui::CollectionView& collectionView,
                                                                             ui::IndexPath indexPath) {
    auto type = getSectionOnMainCV(collectionView, indexPath.section);
    if (!type) return;
    auto context = viewModel_->collectionViewEventContext(*type);
    if (!context) return;
    const std::string key = std::to_string(static_cast<int>(*type));
    if (collectionViewAnalyticsRegister_.contains(key)) return;
    analytics::emitCollectionShown(emitter_, *context);
    collectionViewAnalyticsRegister_.add(key);
}

// Writes one episode into the panel, with all six values read for the same index. Missing values
// are passed on as none instead of being skipped, so nothing of the previous episode remains. The
// container is looked up each time because the main view may have replaced its cell; if none is
// there, the call has no effect.
void JEXPlaylistDetailViewController::updateSelectedVideoRail(int itemIndex) {
    if (!mainCV_) return;
    auto container = std::dynamic_pointer_cast<JEXPlaylistEpisodesContainerCell>(mainCV_->cellForItem({1, 0}));
    if (!container) return;
    container->refreshVideoShowTitle(viewModel_->showInfoTitle(itemIndex));
    container->refreshVideoInfoTitle(viewModel_->videoInfoTitle(itemIndex));
    container->refreshVideoInfoDescription(viewModel_->videoInfoDescription(itemIndex));
    container->refreshVideoInfoAvailableText(viewModel_->videoInfoAvailabilityText(itemIndex));
    auto classification = viewModel_->videoInfoclassification(itemIndex);
    container->refreshVideoInfoClassification(
        classification ? std::optional(std::pair(classification->code, classification->accessibilityText))
                       : std::nullopt);
    auto cc = viewModel_->videoInfoClosedCaption(itemIndex);
    container->refreshVideoInfoClosedCaption(cc ? std::optional(std::pair(cc->iconName, cc->accessibilityText))
                                                : std::nullopt);
}

void JEXPlaylistDetailViewController::didUpdateFocusIn(ui::CollectionView& collectionView,
                                                       const ui::CollectionViewFocusUpdateContext& context,
                                                       ui::FocusAnimationCoordinator&) {
    if (isMain(collectionView)) return;
    // No section is passed because a rail is identified by the position of its cell. This keeps
    // focus moves among the playlist cards from changing the episode panel.
    if (getSectionOnMainCV(collectionView, std::nullopt) != SectionType::episodeContainer) return;
    // The panel follows moves from one card to another, so going from item 2 to item 3 writes item
    // 3. An update with only one index path, or with the same path twice, leaves it as it is.
    if (!context.previouslyFocusedIndexPath || !context.nextFocusedIndexPath) return;
    if (*context.previouslyFocusedIndexPath == *context.nextFocusedIndexPath) return;
    updateSelectedVideoRail(context.nextFocusedIndexPath->item);
}

// Works once per request: the flag is cleared as it is used, so later focus updates get none and
// fall back to the collection view's own choice. Index path {0, 0} is the header.
std::optional<ui::IndexPath> JEXPlaylistDetailViewController::indexPathForPreferredFocusedView(ui::CollectionView&) {
    if (!shiftFocusToTop) return std::nullopt;
    shiftFocusToTop = false;
    return ui::IndexPath{0, 0};
}

bool JEXPlaylistDetailViewController::canFocusItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    if (!isMain(collectionView)) return true;
    return sectionTypeFromRaw(indexPath.item) != SectionType::playlistDetails;
}

// For a press inside a rail the item number is the card's position, while the section comes from
// the rail's place in the main view. A press that resolves to the header does nothing here, since
// its button reports through didSelectPlayAllButton.
void JEXPlaylistDetailViewController::didSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    auto type = getSectionOnMainCV(collectionView, indexPath.section);
    if (!type) return;
    if (*type == SectionType::episodeContainer) {
        auto link = viewModel_->getVideoLink(indexPath.item);
        auto d = delegate_.lock();
        if (link && d) d->didSelectNavigationLink(*link);
    } else if (*type == SectionType::morePlaylist) {
        updateSelectedPlaylist(*type, indexPath.item);
    }
}

// The link is built for the section and the item together, so that it can carry a referrer.
// Nothing is routed if the model has no link or the delegate has gone.
void JEXPlaylistDetailViewController::updateSelectedPlaylist(SectionType sectionType, int itemIndex) {
    auto link = viewModel_->linkWithLinkReferrerForMorePlaylists(sectionType, itemIndex);
    auto d = delegate_.lock();
    if (link && d) d->didSelectNavigationLink(*link);
}

// Called by the header cell, which received this controller as its delegate when it was
// configured. With no Play All link in the model the press has no effect.
void JEXPlaylistDetailViewController::didSelectPlayAllButton() {
    auto link = viewModel_->playAllLink();
    auto d = delegate_.lock();
    if (link && d) d->didSelectNavigationLink(*link);
}

}  // namespace orvio
