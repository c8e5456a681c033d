/*
 * Runs a two-level list: a main collection view whose cells hold rails, each rail being a
 * collection view of its own. The same controller is data source and delegate for both levels, so
 * a callback first asks whether it was called for the main view and otherwise uses `mainIndexPath`
 * to find which main section the row sits in. Contents, sizes and links come from the aggregation
 * view model. Counting the main sections and making main cells leave a record of what is on
 * screen, which later decides between reloading a few sections in place and reloading everything.
 */
#include "tvOS/Components/Aggregation/JEXAggregationController.h"

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"
#include "tvOS/Components/Aggregation/JEXDummyCell.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Object.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

constexpr double kAggSpinnerHideDelaySeconds = 0.4;

void aggActivate(const std::shared_ptr<ui::Constraint>& constraint) {
    constraint->setActive(true);
}

}  // namespace

// shared_from_this needs a shared_ptr that already owns the controller, so the methods that call
// this cannot run from its constructor. The cast fails when the view controller is a different
// object from this one, which is reported as misuse.
std::shared_ptr<JEXAggregationController> JEXAggregationController::sharedSelf() {
    auto object = aggregationViewController().shared_from_this();
    auto self = std::dynamic_pointer_cast<JEXAggregationController>(object);
    if (!self) core::misuse("JEXAggregationController: the adopter must be its own view controller");
    return self;
}

// MARK: Set-up

void JEXAggregationController::configureMainCollectionView() {
    auto& controller = aggregationViewController();
    const auto view = controller.view();
    const auto main = mainCV();
    view->addSubview(main);
    aggActivate(main->topAnchor().constraintEqualTo(view->topAnchor()));
    aggActivate(main->bottomAnchor().constraintEqualTo(view->bottomAnchor()));
    aggActivate(main->leadingAnchor().constraintEqualTo(view->leadingAnchor()));
    aggActivate(main->trailingAnchor().constraintEqualTo(view->trailingAnchor()));
    main->setBackgroundColor(theme().backgroundColor());
    main->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    if (auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(main->collectionViewLayout())) {
        flow->setScrollDirection(ui::ScrollDirection::vertical);
    }
    // The collection view gets weak references, so it does not keep the controller that uses it
    // alive in a cycle.
    const auto self = sharedSelf();
    main->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    main->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    main->setContentInset({});
    // The identifiers registered here have to cover those that `mainCellReuseIdentifier` returns,
    // because `aggCellForItemAt` dequeues by them.
    for (const auto& registration : aggViewModel()->mainCollectionViewCells()) {
        main->registerCell(registration.make, registration.id);
    }
    // The fallback cell, so that a section without a main cell never dequeues an unregistered identifier.
    main->registerCell([] { return ui::make<JEXDummyCell>(); }, JEXDummyCell::reuseIdentifier);
    main->registerSupplementary(
        ui::kElementKindSectionHeader, [] { return ui::make<JEXFeatureRailHeaderView>(); },
        JEXFeatureRailHeaderView::reuseIdentifier);
}

// The flag is ignored. A screen without a featured rail view returns early, and the delegate is
// set only when the controller also implements the featured rail's delegate interface.
void JEXAggregationController::configureFeaturedRailView(bool) {
    auto model = JEXFeaturedRailViewModel::make(aggViewModel());
    const auto carousel = featuredRailView();
    if (!carousel) return;
    carousel->setViewModel(std::move(model));
    // The carousel follows the scrolling of the main collection view, which must therefore exist
    // by this call.
    carousel->setupContentOffsetObserver(*mainCV());
    auto self = sharedSelf();
    if (auto delegate = std::dynamic_pointer_cast<JEXFeaturedRailViewDelegate>(self)) {
        carousel->setDelegate(delegate);
    }
}

void JEXAggregationController::configureSpinner() {
    const auto view = aggregationViewController().view();
    const auto container = spinnerContainer();
    const auto spinner = spinnerView();
    container->setFrame(view->frame());
    container->setBackgroundColor(theme().backgroundColor());
    spinner->setFrame({{0, 0}, {80, 80}});
    container->addSubview(spinner);
    view->addSubview(container);
    aggActivate(spinner->centerXAnchor().constraintEqualTo(container->centerXAnchor()));
    aggActivate(spinner->centerYAnchor().constraintEqualTo(container->centerYAnchor()));
    // With this set, stopping the animation is enough to make the indicator vanish, so
    // `showSpinner` never hides it itself.
    spinner->setHidesWhenStopped(true);
    spinner->setBackgroundColor(theme().backgroundColor());
    spinner->layer().setBorderColor(theme().backgroundColor());
    spinner->layer().setBorderWidth(0);
    spinner->setColor(ui::Color::white());
}

// The work is queued on the main queue with weak references, so a pending call does not prolong
// the life of a view that has gone. Showing without `fullscreen` starts the indicator and leaves
// the backdrop's visibility as it is.
void JEXAggregationController::showSpinner(SpinnerOptions options) {
    std::weak_ptr<ui::View> container = spinnerContainer();
    std::weak_ptr<ui::ActivityIndicatorView> spinner = spinnerView();
    // The backdrop first, then the indicator, each while it lives.
    if (options.show) {
        if (options.fullscreen) dispatch::Queue::main().async(container, &ui::View::setHidden, false);
        dispatch::Queue::main().async(spinner, &ui::ActivityIndicatorView::startAnimating);
        return;
    }
    // Hiding takes the backdrop away whatever `fullscreen` says. Both calls use the same 0.4
    // second delay, so backdrop and indicator go together.
    dispatch::Queue::main().asyncAfter(kAggSpinnerHideDelaySeconds, container, &ui::View::setHidden, true);
    dispatch::Queue::main().asyncAfter(kAggSpinnerHideDelaySeconds, spinner, &ui::ActivityIndicatorView::stopAnimating);
}

// Returns the sections whose user data can be refreshed in place, or nullopt when a full reload is
// needed. An in-place reload is allowed only if the collection view still matches the model, so
// the rails counted last, the view's own section count and the rail behind each held cell are
// checked in turn.
std::optional<std::set<int>> JEXAggregationController::userDataSectionsReloadedInPlace(
    ui::CollectionView& collectionView) {
    const auto model = aggViewModel();
    auto sections = model->indexPathForKolvoContents();
    if (sections.empty() || &collectionView != mainCV().get()) return std::nullopt;
    const auto& rails = model->sections();
    // The record was taken in `aggNumberOfSections`. If 5 rails were counted and the model now has
    // 6, or has them in another order, a section number no longer means the same rail on both
    // sides.
    if (!areSameRails(mainSectionsCounted_, rails)) return std::nullopt;
    // Whoever asked the data source for the count since it counted, the collection view holds its own count, and
    // the cells it holds show what they were made from: the count must be the model's, and each cell must show its
    // section's rail of the model. (A rail without a cell is made afresh, the reload laying everything out again.)
    if (collectionView.numberOfSections() != static_cast<int>(rails.size())) return std::nullopt;
    // Prepared and visible cells are gathered together; a path that occurs in both is merely
    // checked twice.
    std::vector<ui::IndexPath> held = collectionView.indexPathsForPreparedItems();
    for (const auto& cell : collectionView.visibleCells()) {
        if (const auto indexPath = collectionView.indexPathForCell(*cell)) held.push_back(*indexPath);
    }
    for (const auto& indexPath : held) {
        // The order of the tests matters: the lookup must succeed before `shown->second` is read,
        // and the range test must pass before the model's rails are indexed.
        const auto shown = mainCellRails_.find(indexPath.section);
        if (shown == mainCellRails_.end() || indexPath.section >= static_cast<int>(rails.size()) ||
            !isSameRail(shown->second, rails[static_cast<std::size_t>(indexPath.section)]))
            return std::nullopt;
    }
    return sections;
}

// Takes the in-place path when it is allowed, at once and without animation, so the rest of the
// screen stays put. Otherwise it falls back to the full reload, which is queued on the main queue
// and has not yet happened when this method returns.
void JEXAggregationController::refreshKolvoContents(ui::CollectionView& collectionView) {
    if (const auto sections = userDataSectionsReloadedInPlace(collectionView)) {
        ui::IndexSet set;
        for (const int section : *sections) set.insert(section);
        ui::performWithoutAnimation(
            [&] { collectionView.performBatchUpdates([&] { collectionView.reloadSections(set); }); });
        return;
    }
    reloadDataWithoutScrolling(std::static_pointer_cast<ui::CollectionView>(collectionView.shared_from_this()));
}

// The lambda holds a shared_ptr, so the view lives until the queued job has run. The offset is
// read before the reload, and the layout is forced before it is put back, so that it is applied to
// the new contents rather than to a layout still pending.
void reloadDataWithoutScrolling(const std::shared_ptr<ui::CollectionView>& collectionView) {
    dispatch::Queue::main().async([collectionView] {
        const auto offset = collectionView->contentOffset();
        collectionView->reloadData();
        collectionView->layoutIfNeeded();
        collectionView->setContentOffset(offset, false);
    });
}

// MARK: Collection-view operations

std::optional<ui::IndexPath> JEXAggregationController::mainIndexPath(ui::CollectionView& row) {
    // Nullopt means that the view is the main one or that the row is not found inside it. The row
    // callbacks then answer with zero, an empty value or no action.
    const auto main = mainCV();
    if (!main || &row == main.get()) return std::nullopt;
    return indexPathContaining(row, *main);
}

// For the main view this also stores the rails that were counted, the state
// `userDataSectionsReloadedInPlace` compares with the model. A row outside the main view has no
// sections.
int JEXAggregationController::aggNumberOfSections(ui::CollectionView& view) {
    if (&view == mainCV().get()) {
        // The main collection view counts its sections once after each full reload and lays out what it counted.
        mainSectionsCounted_ = aggViewModel()->sections();
        return static_cast<int>(mainSectionsCounted_.size());
    }
    const auto main = mainIndexPath(view);
    return main ? aggViewModel()->railNumberOfSection(main->section) : 0;
}

int JEXAggregationController::aggNumberOfItemsInSection(ui::CollectionView& view, int section) {
    // A main section holds one item, the cell containing its whole rail. The header logo section
    // has none, as its content is the supplementary header.
    if (&view == mainCV().get()) return aggViewModel()->isHeaderLogoSection(section) ? 0 : 1;
    const auto main = mainIndexPath(view);
    return main ? aggViewModel()->railCount(main->section, section) : 0;
}

// Main cells are named by the model per section, row cells per main section and rail section. When
// the model names none, or the row is not inside the main view, control falls through to the dummy
// cell at the end.
std::shared_ptr<ui::CollectionViewCell> JEXAggregationController::aggCellForItemAt(ui::CollectionView& view,
                                                                                   ui::IndexPath indexPath) {
    const auto model = aggViewModel();
    if (&view == mainCV().get()) {
        if (const auto id = model->mainCellReuseIdentifier(indexPath.section)) {
            auto cell = view.dequeueCell(*id, indexPath);
            // Records which rail this section's cell was made from, replacing an older entry, so
            // that a later refresh can tell whether the cell still fits the model. The section
            // must lie within the model's rails.
            mainCellRails_.insert_or_assign(indexPath.section,
                                            model->sections()[static_cast<std::size_t>(indexPath.section)]);
            if (auto rail = std::dynamic_pointer_cast<JEXCollectionRailCell>(cell)) {
                refreshCollectionRailCell(*rail, indexPath);
            }
            return cell;
        }
    } else if (const auto main = mainIndexPath(view)) {
        if (const auto id = model->railCellReuseIdentifier(main->section, indexPath.section)) {
            auto cell = view.dequeueCell(*id, indexPath);
            // A rail made ahead of its display (below the screen, for the terminal's drawing) reads as it will show.
            if (cell && view.awaitsDisplay()) aggWillDisplay(view, *cell, indexPath);
            return cell;
        }
    }
    return view.dequeueCell(JEXDummyCell::reuseIdentifier, indexPath);
}

// Hands the controller itself to the rail's inner collection view, which is why the row callbacks
// arrive in this same class. The heading is cleared and the rail's title goes to the tile label.
// Only the section matters, since a main section has a single item.
void JEXAggregationController::refreshCollectionRailCell(JEXCollectionRailCell& cell, ui::IndexPath indexPath) {
    const auto model = aggViewModel();
    const int section = indexPath.section;
    const bool needExtraPadding = model->needExtraPadding(section);
    cell.refreshHeadingLabel(std::nullopt);
    cell.refreshTileLabel(model->railTitle(section));
    const auto self = sharedSelf();
    cell.refreshCollectionView(
        std::weak_ptr<ui::CollectionViewDataSource>(self), std::weak_ptr<ui::CollectionViewDelegate>(self),
        model->railCollectionViewHeight(section), kRailItemSpacing, model->railClassCells(), needExtraPadding);
}

// Row cells are filled here rather than when they are dequeued, apart from those awaiting display,
// for which `aggCellForItemAt` calls this method directly. The cell's type decides which model it
// gets, and the first matching cast wins, so a cell class derived from one tested earlier would
// need its branch placed before it.
void JEXAggregationController::aggWillDisplay(ui::CollectionView& view, ui::CollectionViewCell& cell,
                                              ui::IndexPath indexPath) {
    if (&view == mainCV().get()) return;
    const auto main = mainIndexPath(view);
    if (!main) return;
    const auto model = aggViewModel();
    const int section = main->section;
    // When the model has no source for this position the card is not configured and keeps its
    // present state.
    const auto refreshRailCell = [&](JEXCardViewTVProtocol& card) {
        if (auto dataSource = model->cardDataSource(section, indexPath)) card.configureCard(std::move(dataSource));
    };
    if (auto* carousel = dynamic_cast<JEXCarouselCardCell*>(&cell)) {
        refreshRailCell(*carousel->card());
    } else if (auto* standard = dynamic_cast<JEXCardCollectionCell*>(&cell)) {
        refreshRailCell(*standard->card());
    } else if (auto* ring = dynamic_cast<JEXRingCell*>(&cell)) {
        if (auto dataSource = model->viewAllDataSource(section, indexPath)) ring->configure(std::move(dataSource));
    } else if (auto* poster = dynamic_cast<JEXPosterCardCell*>(&cell)) {
        refreshRailCell(*poster->card());
    } else if (auto* live = dynamic_cast<JEXLiveCardCell*>(&cell)) {
        if (auto liveModel = model->liveCardViewModel(section, indexPath)) live->card()->configureCard(liveModel);
    } else if (auto* playlist = dynamic_cast<JEXPlaylistCardCell*>(&cell)) {
        if (auto dataSource = model->cardPlaylistDataSource(section, indexPath)) playlist->configure(*dataSource);
    }
}

// The element kind is ignored, since the section header is the one kind registered. A request for
// any section but the header logo section is reported as misuse;
// `aggReferenceSizeForHeaderInSection` gives those sections an empty header size.
std::shared_ptr<ui::CollectionReusableView> JEXAggregationController::aggViewForSupplementaryElement(
    ui::CollectionView& view, const std::string&, ui::IndexPath indexPath) {
    if (!aggViewModel()->isHeaderLogoSection(indexPath.section)) {
        core::misuse("header logo section expected at section: " + std::to_string(indexPath.section));
        return nullptr;
    }
    auto header =
        view.dequeueSupplementary(ui::kElementKindSectionHeader, JEXFeatureRailHeaderView::reuseIdentifier, indexPath);
    if (auto carouselHost = std::dynamic_pointer_cast<JEXFeatureRailHeaderView>(header)) {
        // The header hosts the controller's own featured rail view instead of making one, so the
        // view set up in `configureFeaturedRailView` is the one shown. The negative z position
        // draws the header behind sibling layers at the default 0.
        carouselHost->setFeaturedRailView(featuredRailView());
        carouselHost->layer().setZPosition(-1.0);
    }
    return header;
}

// Selecting a main cell does nothing, because the cards inside its rail are what can be opened. A
// card without a link is ignored too.
void JEXAggregationController::aggDidSelectItemAt(ui::CollectionView& view, ui::IndexPath indexPath) {
    if (&view == mainCV().get()) return;
    const auto main = mainIndexPath(view);
    if (!main) return;
    if (const auto link = aggViewModel()->cardLink(main->section, indexPath)) didSelectNavigationLink(*link);
}

// Focus that leaves without a next index path is ignored, as are focus moves reported by the
// rails' own collection views.
void JEXAggregationController::aggDidUpdateFocusIn(ui::CollectionView& view,
                                                   const ui::CollectionViewFocusUpdateContext& context) {
    if (&view != mainCV().get() || !context.nextFocusedIndexPath) return;
    emitCollectionViewEvent(*context.nextFocusedIndexPath);
}

// Reports a collection as shown once per title for as long as the register keeps it. If sections 2
// and 5 share a title, focusing both emits one event. A section without an event context emits
// nothing and is not registered.
void JEXAggregationController::emitCollectionViewEvent(ui::IndexPath indexPath) {
    const auto event = aggViewModel()->collectionEventContext(indexPath.section);
    if (!event) return;
    auto& shown = collectionViewAnalyticsRegister();
    if (shown.contains(event->title)) return;
    analytics::emitCollectionShown(collectionAnalyticsEmitter(), event->context);
    shown.add(event->title);
}

// A main item is sized from the width of the main view. In a rail the size depends on the rail
// section, so the cards of one section share a size.
ui::Size JEXAggregationController::aggSizeForItemAt(ui::CollectionView& view, ui::IndexPath indexPath) {
    if (&view == mainCV().get()) {
        return aggViewModel()->mainItemSize(indexPath.section, view.frame().size.width);
    }
    const auto main = mainIndexPath(view);
    return main ? aggViewModel()->railItemSize(main->section, indexPath.section) : ui::Size{0, 0};
}

// Carousel rails have a spacing of their own; the main view, other rails and a row not found in
// the main view use the standard one.
double JEXAggregationController::aggMinimumLineSpacingForSectionAt(ui::CollectionView& view, int) {
    const auto config = jexConfig();
    if (&view == mainCV().get()) return config->cardStandardSpacing;
    const auto main = mainIndexPath(view);
    if (main && aggViewModel()->isCarousel(main->section)) return config->cardCarouselSpacing;
    return config->cardStandardSpacing;
}

// Line spacing separates items within one section, not neighbouring sections, so the view-all
// section gets its gap as an inset instead.
ui::EdgeInsets JEXAggregationController::aggInsetForSectionAt(ui::CollectionView& view, int section) {
    if (&view == mainCV().get()) return {};
    const auto main = mainIndexPath(view);
    if (!main) return {};
    const auto id = aggViewModel()->railCellReuseIdentifier(main->section, section);
    if (id && *id == JEXConfig::viewAllCellId) return {0, jexConfig()->cardStandardSpacing, 0, 0};
    return {};
}

// A header exists for the header logo section of the main view alone. Its height is three quarters
// of the screen plus 30, so a screen 1080 high gives 810 + 30 = 840, while its width follows the
// collection view.
ui::Size JEXAggregationController::aggReferenceSizeForHeaderInSection(ui::CollectionView& view, int section) {
    if (&view != mainCV().get() || !aggViewModel()->isHeaderLogoSection(section)) return {0, 0};
    return {view.frame().size.width, ui::Screen::main().bounds().size.height * 3 / 4 + 30};
}

}  // namespace orvio
