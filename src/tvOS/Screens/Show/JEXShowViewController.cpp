/*
 * Draws the show page as a vertical main collection whose cells are the summary, a message or a
 * horizontal rail, and acts as data source and delegate for the main collection and for the rails
 * inside it. Callbacks therefore compare the collection with mainCV_ first, and a rail's section
 * is found through the main cell that holds it. The view model supplies sections, counts, sizes,
 * texts and links, and setting a new one reloads a loaded page. Focus moves scroll the page and,
 * after a delay, fill a rail's panel, while selections go to the delegate as links or actions.
 */
#include "tvOS/Screens/Show/JEXShowViewController.h"

#include <algorithm>

#include "dispatch/Perform.h"
#include "dispatch/Queue.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/GradientView/JEXGradientView.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Screen.h"

namespace orvio {

namespace {

// Names the delayed panel update, so that a new focus move can cancel the one still pending.
constexpr const char* kShowVideoRailPerformKey = "updateSelectedVideoRail";
// How long the focus must rest before the panel follows it.
constexpr double kShowVideoRailDelay = 0.3;
constexpr double kShowReappearDelay = 0.3;
constexpr double kShowScreensPrepared = 3;
/// On a rail's container: which rail its panel describes (the section, and the series for a series rail).
struct ShowPanelSource {
    JEXShowSectionType section;
    // Empty for the show's own extras, and for a series rail while no series is displayed.
    std::string seriesId;
    friend bool operator==(const ShowPanelSource&, const ShowPanelSource&) = default;
};
// The address of this constant, not its value, identifies the attachment on a container.
const char kShowPanelSourceKey = 0;

// The series id is part of the source because the section alone cannot tell one series from
// another: the episodes rail is the same section before and after a series switch.
ShowPanelSource showPanelSource(const JEXShowViewModel& vm, const JEXShowSectionType& section) {
    std::string seriesId;
    if (section.seriesType() && vm.displayedSeries()) seriesId = vm.displayedSeries()->fields().seriesId;
    return {section, std::move(seriesId)};
}

}  // namespace

// Falls back to the shared configuration and the application's current emitter for what the caller
// leaves out. The page starts with the empty view model, so the data source methods have one to
// read before setViewModel is called.
JEXShowViewController::JEXShowViewController(Dependencies dependencies)
    : jexConfig_(dependencies.jexConfig ? std::move(dependencies.jexConfig) : JEXConfig::shared()),
      emitter_(dependencies.emitter ? *dependencies.emitter : AppEnvironment::currentEmitter()),
      viewModel_(JEXShowViewModel::empty()) {}

// The delayed panel update is registered under this object's address, so it is withdrawn before
// another object can come to live at the same address.
JEXShowViewController::~JEXShowViewController() {
    dispatch::cancelAllPerforms(this);
}

// Makes the subviews, which viewDidLoad later attaches. showSpinner and setFullScreenGradient use
// them without a null check, so both need this to have run first.
void JEXShowViewController::setUp() {
    ui::ViewController::setUp();
    // The page's layout: the hero behind the main collection, the spinner in front.
    heroGradientImageView_ = JEXGradientImageView::create();
    heroGradientImageView_->setFrame(ui::Rect{{0, 0}, {1920, 1080}});
    mainCV_ = ui::make<ui::CollectionView>(ui::Rect{{0, 0}, {1920, 1080}}, ui::make<ui::CollectionViewFlowLayout>());
    // Clear, so that the hero picture behind shows through between the cells.
    mainCV_->setBackgroundColor(ui::Color::clear());
    // The rails below the screen (Extras, More like this) are made ahead with their cards' words, as many as a tall
    // terminal's drawing reads under the screen; their pictures load as they are displayed.
    mainCV_->setPreparesCellsAhead(true, kShowScreensPrepared);
    spinnerView_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large);
    // Centred on the 1920 by 1080 page: 910 + 100 / 2 = 960 and 490 + 100 / 2 = 540.
    spinnerView_->setFrame(ui::Rect{{910, 490}, {100, 100}});
}

void JEXShowViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    // Later subviews are drawn over earlier ones, so the layering described in setUp rests on the
    // order of these three calls.
    root->addSubview(heroGradientImageView_);
    root->addSubview(mainCV_);
    root->addSubview(spinnerView_);
    root->setBackgroundColor(theme().backgroundColor());
    registerMainCollectionView();
    spinnerView_->setHidesWhenStopped(true);
    // Hidden until the main collection asks for its section count, which is where configureKeyart
    // shows it.
    heroGradientImageView_->setHidden(true);
    heroGradientImageView_->setGradientHeight(0.74f);
    heroGradientImageView_->setGradientWidth(1.0f);
    heroGradientImageView_->setGradientColours(JEXGradientView::blackGradientColorsReversed());
}

// Makes the page data source and delegate of the main collection and registers its four cell
// classes. Each class is registered under its own reuseIdentifier, while cellForItemAt dequeues by
// JEXShowSectionType::cellId, so the two strings must stay equal for each kind of section.
void JEXShowViewController::registerMainCollectionView() {
    auto me = self<JEXShowViewController>();
    mainCV_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    mainCV_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    mainCV_->setContentInset({JEXConfig::topSafeMargin, 0, 0, 0});
    mainCV_->registerCell([] { return ui::make<JEXShowSummaryCell>(); }, JEXShowSummaryCell::reuseIdentifier);
    mainCV_->registerCell([] { return ui::make<JEXShowSeriesContainer>(); }, JEXShowSeriesContainer::reuseIdentifier);
    mainCV_->registerCell([] { return ui::make<JEXShowMoreLikeThisContainer>(); },
                          JEXShowMoreLikeThisContainer::reuseIdentifier);
    mainCV_->registerCell([] { return ui::make<JEXShowUnavailableCell>(); }, JEXShowUnavailableCell::reuseIdentifier);
}

// A null view model is replaced by the empty one, so the rest of the class can dereference
// viewModel_ without a check.
void JEXShowViewController::setViewModel(std::shared_ptr<JEXShowViewModel> viewModel) {
    viewModel_ = viewModel ? std::move(viewModel) : JEXShowViewModel::empty();
    // Before the view is loaded there is nothing to reload: the collection reads the stored view
    // model when it first asks for its data.
    if (!isViewLoaded()) {
        emitScreenViewIfNeeded();
        return;
    }
    mainCV_->reloadData();
    emitScreenViewIfNeeded();
}

// Sends the screen view event at most once each time the flag is raised. viewDidAppear raises it
// and tries at once, and setViewModel tries again when the data arrives. While the view model is
// empty the flag stays up, so the event is postponed and not lost.
void JEXShowViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_ || viewModel_->isEmpty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *viewModel_);
    shouldEmitScreenView_ = false;
}

void JEXShowViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // screenHasBeenViewed_ is first set in viewDidAppear, so a first appearance stops here and
    // only a return to the page refreshes anything.
    if (!screenHasBeenViewed_ || !isViewLoaded()) return;
    // Before the first frame: the button and the cards show the place the player has just saved.
    auto d = delegate();
    // The delegate decides whether a refresh is due; a false answer, or no delegate, leaves the
    // cells as they are.
    if (!d || !d->viewWillAppearAgain()) return;
    refreshVisibleSeriesCells();
    refreshSummary();
}

void JEXShowViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Raised at each appearance, so a return to the page is reported as a view of its own.
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
    if (!screenHasBeenViewed_) {
        screenHasBeenViewed_ = true;
        return;
    }
    // Both the delayed block and the callback given to the delegate hold the page weakly. A page
    // closed in the meantime is not kept alive by them, and the callback then does nothing.
    std::weak_ptr<JEXShowViewController> weak = self<JEXShowViewController>();
    dispatch::Queue::main().asyncAfter(kShowReappearDelay, weak, [weak](JEXShowViewController& me) {
        auto d = me.delegate();
        if (!d) return;
        d->viewDidAppear([weak] {
            auto page = weak.lock();
            if (!page) return;
            // With a button in focus the whole collection is reloaded. With a card in focus, the
            // cards of its rail are configured again in place, so the cell that has the focus is
            // kept.
            if (std::dynamic_pointer_cast<JEXCaptionButtonView>(ui::Screen::main().focusedItem())) {
                page->reloadData();
            } else {
                page->refreshFocusedCardVisibleSeriesCells();
                page->refreshSummary();
            }
        });
    });
}

void JEXShowViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Forgets which rails were reported, so that the next visit to the page can report them again.
    collectionViewAnalyticsRegister_.reset();
}

void JEXShowViewController::dismiss(bool animated, std::function<void()> completion) {
    // The strong reference keeps the page alive until the dismissal has finished, because the
    // delegate is then handed a reference to it.
    auto me = self<JEXShowViewController>();
    ui::ViewController::dismiss(animated, [me, completion = std::move(completion)] {
        // The delegate hears of the dismissal before the caller's completion runs. It is looked up
        // at this moment, not when the dismissal starts, so a delegate replaced in between is
        // respected.
        if (auto d = me->delegate()) d->didDismissViewController(*me);
        if (completion) completion();
    });
}

// Passes the dismissal of a presented controller on to the page's delegate, through the same call
// that dismiss makes for the page itself.
void JEXShowViewController::didDismissViewController(ui::ViewController& controller) {
    if (auto d = delegate()) d->didDismissViewController(controller);
}

// Does nothing until setUp has made the collection and the view is loaded, so an early call has no
// effect.
void JEXShowViewController::reloadData() {
    if (mainCV_ && isViewLoaded()) mainCV_->reloadData();
}

// Gives none both when the view model has no summary section and when the collection has no
// summary cell at that position. refreshSummary therefore looks the position up again to tell the
// two cases apart.
std::optional<JEXShowViewController::SummaryCellTuple> JEXShowViewController::summaryCellTuple() const {
    const auto positions = viewModel_->sectionIndexSet({JEXShowSectionType::summary()});
    if (positions.empty()) return std::nullopt;
    const ui::IndexPath indexPath{positions.front(), 0};
    auto cell = std::dynamic_pointer_cast<JEXShowSummaryCell>(mainCV_->cellForItem(indexPath));
    if (!cell) return std::nullopt;
    return SummaryCellTuple{std::move(cell), indexPath};
}

void JEXShowViewController::refreshSummary() {
    if (!isViewLoaded()) return;
    if (const auto tuple = summaryCellTuple()) {
        refreshCell(JEXShowSectionType::summary(), tuple->cell, tuple->indexPath);
        return;
    }
    // A summary made ahead of its display (above the screen) is made again with the page's state.
    const auto positions = viewModel_->sectionIndexSet({JEXShowSectionType::summary()});
    if (positions.empty()) return;
    const ui::IndexPath indexPath{positions.front(), 0};
    const auto prepared = mainCV_->indexPathsForPreparedItems();
    // A position that is neither displayed nor prepared needs nothing, since cellForItemAt reads
    // the current view model when the cell is made.
    if (std::find(prepared.begin(), prepared.end(), indexPath) != prepared.end()) mainCV_->reloadItems({indexPath});
}

void JEXShowViewController::showSpinner(bool show) {
    if (show) {
        spinnerView_->startAnimating();
    } else {
        // This also hides the spinner, because viewDidLoad sets hidesWhenStopped.
        spinnerView_->stopAnimating();
    }
}

// Replaces the height of 0.74 set in viewDidLoad, so it must be called after the view has loaded
// to last.
void JEXShowViewController::setFullScreenGradient() {
    heroGradientImageView_->setGradientHeight(1.0f);
}

// MARK: Cell configuration

std::shared_ptr<ui::CollectionViewCell> JEXShowViewController::refreshCell(
    const JEXShowSectionType& sectionType, const std::shared_ptr<ui::CollectionViewCell>& cell,
    ui::IndexPath indexPath) {
    // Fills a cell from the view model and returns that same cell, both for cells just dequeued
    // and for the displayed summary in refreshSummary. A cell whose class does not fit the section
    // comes back unchanged.
    switch (sectionType.kind()) {
        case JEXShowSectionType::Kind::summary:
            if (auto summary = std::dynamic_pointer_cast<JEXShowSummaryCell>(cell))
                return configureSummaryCell(summary);
            break;
        case JEXShowSectionType::Kind::featureExtras:
            if (auto* container = dynamic_cast<JEXShowSeriesContainer*>(cell.get())) {
                // The section itself carries no series type, so extras is passed explicitly to get
                // the rail's title, height and colour.
                configureVideoContainer(*container, JEXShowSeriesType::extras);
                if (cell->isPrepared()) fillPanelUnlessCurrent(*container, indexPath);  // read before its display
            }
            break;
        case JEXShowSectionType::Kind::moreLikeThis:
            if (auto* container = dynamic_cast<JEXShowMoreLikeThisContainer*>(cell.get())) {
                configureMoreLikeThisContainer(*container);
            }
            break;
        case JEXShowSectionType::Kind::unavailableMessage:
            if (auto* unavailable = dynamic_cast<JEXShowUnavailableCell*>(cell.get()))
                configureUnavailableCell(*unavailable);
            break;
        case JEXShowSectionType::Kind::seriesContainer:
            if (auto* container = dynamic_cast<JEXShowSeriesContainer*>(cell.get())) {
                configureVideoContainer(*container, sectionType.seriesType());
                // Only a cell made ahead gets its panel here; for the others willDisplay fills it.
                if (cell->isPrepared()) fillPanelUnlessCurrent(*container, indexPath);
            }
            break;
    }
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> JEXShowViewController::configureSummaryCell(
    const std::shared_ptr<JEXShowSummaryCell>& cell) {
    cell->setDelegate(std::static_pointer_cast<JEXShowSummaryCellDelegate>(self<JEXShowViewController>()));
    // Read once into a local value, so that all the fields of the cell come from the same state of
    // the view model.
    const auto summary = viewModel_->summary();
    cell->refreshTitle(summary.title, summary.accessibilityTitle);
    cell->refreshStatusTag(summary.statusTag);
    cell->refreshDescription(summary.description);
    cell->refreshHostDirector(summary.hostDirector);
    cell->refreshCast(summary.cast);
    cell->refreshTVButtons(summary.buttons);
    cell->refreshClassification(summary.classification);
    cell->refreshClosedCaption(summary.closedCaption);
    cell->refreshAvailability(summary.availability);
    cell->refreshStatusClassificationRowHiddenState();
    cell->refreshContextualPhrases(summary.contextualPhrases);
    cell->refreshclassificationAdviceLabel(summary.classificationAdvice);
    return cell;
}

// Sets up the rail around its cards: background, heading and inner collection. The page becomes
// data source and delegate of that collection too, so its cards come from the same cellForItemAt
// as the containers. The panel is not touched here; configureVideoInfo fills it.
void JEXShowViewController::configureVideoContainer(JEXShowSeriesContainer& cell,
                                                    std::optional<JEXShowSeriesType> seriesType) {
    auto me = self<JEXShowViewController>();
    const auto rail = viewModel_->seriesRail(seriesType);
    cell.refreshBackgroundColour(rail.backgroundColor);
    // No coordinator is passed because this is not part of a focus move;
    // scrollContentVerticallyToNextSection passes one to change the spacing along with the focus.
    cell.refreshHeadingTitleSpacing(rail.titleSpacing, nullptr);
    cell.refreshTitle(rail.title);
    cell.refreshCollectionView(std::static_pointer_cast<ui::CollectionViewDataSource>(me),
                               std::static_pointer_cast<ui::CollectionViewDelegate>(me), rail.height,
                               JEXConfig::cardStandardSpacing, viewModel_->railClassCells(), false);
}

// Sets up the related shows rail in the same way as configureVideoContainer, but this container
// takes no part in the panel updates, which work on JEXShowSeriesContainer only.
void JEXShowViewController::configureMoreLikeThisContainer(JEXShowMoreLikeThisContainer& cell) {
    auto me = self<JEXShowViewController>();
    const auto rail = viewModel_->moreLikeThisRail();
    cell.refreshHeadingTitleSpacing(rail.titleSpacing, nullptr);
    cell.refreshBackgroundColour(rail.backgroundColor);
    cell.refreshTitle(rail.title);
    cell.refreshCollectionView(std::static_pointer_cast<ui::CollectionViewDataSource>(me),
                               std::static_pointer_cast<ui::CollectionViewDelegate>(me), rail.height,
                               JEXConfig::cardStandardSpacing, viewModel_->railClassCells(), false);
}

void JEXShowViewController::configureUnavailableCell(JEXShowUnavailableCell& cell) {
    cell.refresh(viewModel_->unavailableMessage());
}

// Fills the panel with the words for one card. The index path joins two collections: its section
// is the one in the main collection and its item is the card's place in the rail, so {2, 4} means
// the fifth card of the rail in section 2.
void JEXShowViewController::configureVideoInfo(JEXShowSeriesContainer& cell,
                                               const std::optional<JEXShowSectionType>& sectionType,
                                               ui::IndexPath indexPath) {
    const auto seriesType = sectionType ? sectionType->seriesType() : std::nullopt;
    const auto& vm = *viewModel_;
    const auto info = vm.videoInfo(seriesType, indexPath);
    cell.refreshVideoInfoTitle(info.title);
    cell.refreshVideoInfoDescription(info.description);
    cell.refreshVideoInfoAvailableText(info.availability);
    cell.refreshVideoInfoClassification(info.classification);
    cell.refreshVideoInfoClosedCaption(info.closedCaption);
    cell.refreshVideoInfoParticipants(info.participants);
    cell.refreshclassificationAdviceLabel(info.classificationAdvice);
    // Records which rail the words belong to, for the comparison in fillPanelUnlessCurrent.
    // Without this mark a reused container would keep the words of its former rail, since a filled
    // panel with no mark counts as current.
    if (sectionType) cell.setAttachment(&kShowPanelSourceKey, showPanelSource(vm, *sectionType));
}

void JEXShowViewController::configureVideoItemCell(JEXCardCollectionCell& cell, const JEXShowSectionType& sectionType,
                                                   std::optional<JEXShowSeriesType> seriesType, std::int64_t index) {
    // Hidden first, so that a reused cell shows no card from its earlier use when the index has no
    // data source.
    cell.card()->setHidden(true);
    std::shared_ptr<const JEXCardViewDataSource> dataSource;
    // The show's own extras come from a list of their own, so seriesType matters only for a series
    // container.
    if (sectionType.kind() == JEXShowSectionType::Kind::featureExtras) {
        dataSource = viewModel_->featureVideoCardViewDataSource(index);
    } else if (sectionType.kind() == JEXShowSectionType::Kind::seriesContainer) {
        dataSource = viewModel_->seriesVideoCardViewDataSource(seriesType, index);
    }
    if (!dataSource) return;
    cell.card()->setHidden(false);
    cell.card()->configureCard(dataSource);
}

void JEXShowViewController::configureMoreLikeThisCell(JEXCardCollectionCell& cell, std::int64_t index) {
    const auto dataSource = viewModel_->moreLikeThisCardViewDataSource(index);
    // An index without a data source hides the card, so a reused cell does not go on showing an
    // earlier show.
    if (!dataSource) {
        cell.card()->setHidden(true);
        return;
    }
    cell.card()->setHidden(false);
    cell.card()->configureCard(dataSource);
}

void JEXShowViewController::configureKeyart() {
    heroGradientImageView_->setBackgroundColor(theme().backgroundColor());
    const auto url = viewModel_->heroImageUrl();
    std::optional<std::string> path;
    // A show without a hero image still goes on from here: the view is shown with the theme's
    // background colour and loadImage receives no path.
    if (url) path = url->absoluteString();
    heroGradientImageView_->setHidden(false);
    heroGradientImageView_->loadImage(path, JEXGradientDirection::left(), true);
}

// Reports the related shows rail once per visit. Its title is kept in the register until
// viewDidDisappear empties it, so moving the focus into the rail, out and in again gives one
// event. A rail without a title is not reported.
void JEXShowViewController::emitCollectionViewEvent(ui::IndexPath indexPath) {
    const auto title = viewModel_->moreLikeThisRail().title;
    if (!title || collectionViewAnalyticsRegister_.contains(*title)) return;
    const auto context = viewModel_->collectionEventContext(indexPath.section, viewModel_->showSlug());
    analytics::emitCollectionShown(emitter_, context);
    collectionViewAnalyticsRegister_.add(*title);
}

// MARK: Data source

std::optional<JEXShowSectionType> JEXShowViewController::sectionAt(std::int64_t section) const {
    const auto& sections = viewModel_->sections();
    // Positions outside the current sections give none: with 4 sections, 0 to 3 are found, while
    // -1 and 4 are not. The sign is checked before the cast to an unsigned type.
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return std::nullopt;
    return sections[static_cast<std::size_t>(section)];
}

// A rail does not know its section, so this is worked out at each call from the main cell that
// holds it. A rail that is not found in the main collection gives none, and the callers then
// answer with no items, a plain cell or a zero size.
std::optional<JEXShowSectionType> JEXShowViewController::railSectionType(ui::CollectionView& rail) const {
    const auto mainIndexPath = indexPathOfCellHolding(rail, *mainCV_);
    if (!mainIndexPath) return std::nullopt;
    return sectionAt(mainIndexPath->section);
}

int JEXShowViewController::numberOfSections(ui::CollectionView& collectionView) {
    // The page's sections belong to the main collection; a rail has a single one.
    if (&collectionView != mainCV_.get()) return 1;
    // The collection asks for this count on a reload, so the hero picture is renewed together with
    // the sections.
    configureKeyart();
    return static_cast<int>(viewModel_->sections().size());
}

int JEXShowViewController::numberOfItemsInSection(ui::CollectionView& collectionView, int section) {
    if (&collectionView == mainCV_.get()) {
        const auto type = sectionAt(section);
        return type ? viewModel_->mainRowCount(*type) : 0;
    }
    const auto type = railSectionType(collectionView);
    if (!type) return 0;
    switch (type->kind()) {
        case JEXShowSectionType::Kind::seriesContainer:
            return viewModel_->seriesRail(type->seriesType()).count;
        case JEXShowSectionType::Kind::featureExtras:
            // The show's own extras are counted from featureExtrasModels, not from seriesRail, and
            // a missing list counts as zero.
            return viewModel_->featureExtrasModels() ? static_cast<int>(viewModel_->featureExtrasModels()->size()) : 0;
        case JEXShowSectionType::Kind::moreLikeThis:
            return viewModel_->moreLikeThisRail().count;
        case JEXShowSectionType::Kind::summary:
        case JEXShowSectionType::Kind::unavailableMessage:
            return 0;
    }
    // Each kind returns above, so this line serves only a value outside the enumeration.
    return 0;
}

// Works on two levels. For the main collection the section decides the class of the cell; for a
// rail the cell is a card, and the section of the holding container decides which data fill it.
// The index path of a rail gives only the card's place.
std::shared_ptr<ui::CollectionViewCell> JEXShowViewController::cellForItemAt(ui::CollectionView& collectionView,
                                                                             ui::IndexPath indexPath) {
    if (&collectionView == mainCV_.get()) {
        const auto type = sectionAt(indexPath.section);
        if (!type) return ui::make<ui::CollectionViewCell>();
        auto cell = mainCV_->dequeueCell(std::string(type->cellId()), indexPath);
        return refreshCell(*type, cell, indexPath);
    }
    const auto type = railSectionType(collectionView);
    if (!type) return ui::make<ui::CollectionViewCell>();
    auto cell = collectionView.dequeueCell(JEXCardCollectionCell::reuseIdentifier, indexPath);
    if (auto* card = dynamic_cast<JEXCardCollectionCell*>(cell.get())) {
        switch (type->kind()) {
            case JEXShowSectionType::Kind::seriesContainer:
                configureVideoItemCell(*card, *type, type->seriesType(), indexPath.row());
                break;
            case JEXShowSectionType::Kind::featureExtras:
                configureVideoItemCell(*card, *type, JEXShowSeriesType::extras, indexPath.row());
                break;
            case JEXShowSectionType::Kind::moreLikeThis:
                configureMoreLikeThisCell(*card, indexPath.row());
                break;
            case JEXShowSectionType::Kind::summary:
            case JEXShowSectionType::Kind::unavailableMessage:
                break;
        }
    }
    return cell;
}

std::optional<ui::Size> JEXShowViewController::sizeForItemAt(ui::CollectionView& collectionView,
                                                             ui::CollectionViewLayout&, ui::IndexPath indexPath) {
    if (&collectionView == mainCV_.get()) {
        // Main items are sized from the collection's width, while all the cards of a rail share
        // one size that depends on the section alone.
        return viewModel_->mainItemSize(indexPath.section, mainCV_->frame().size.width);
    }
    const auto type = railSectionType(collectionView);
    if (!type) return ui::Size{0, 0};
    return viewModel_->railItemSize(*type);
}

// MARK: Delegate

void JEXShowViewController::willDisplay(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                                        ui::IndexPath indexPath) {
    // The cards of the rails come through here too, as the page is also their delegate, but only a
    // container has a panel to fill.
    if (&collectionView != mainCV_.get()) return;
    if (auto* container = dynamic_cast<JEXShowSeriesContainer*>(&cell)) fillPanelUnlessCurrent(*container, indexPath);
}

// Fills a panel that is empty or describes another rail, and leaves a current one alone, so the
// words of the card last picked by the focus survive when the container is displayed again.
void JEXShowViewController::fillPanelUnlessCurrent(JEXShowSeriesContainer& container, ui::IndexPath indexPath) {
    const auto type = sectionAt(indexPath.section);
    if (!type) return;
    // A panel filled for another rail is as good as empty: after a reload a container may come back for another
    // section, and after a series switch the rail holds the new series' videos.
    const auto* filledFor = container.attachment<ShowPanelSource>(&kShowPanelSourceKey);
    // After a switch from series A to series B the stored source {episodes, A} differs from
    // {episodes, B}, so the panel goes back to the first item. A missing mark does not count as
    // stale.
    const bool stale = filledFor && !(*filledFor == showPanelSource(*viewModel_, *type));
    if (!container.isVideoInfoEmpty() && !stale) return;
    // Until the focus picks a card, the panel shows the rail's first item.
    configureVideoInfo(container, type, ui::IndexPath{indexPath.section, 0});
}

void JEXShowViewController::didSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    // Links come from the cards in the rails, and the summary's buttons report through
    // didSelectTvButton, so a selection in the main collection itself is ignored.
    if (&collectionView == mainCV_.get()) return;
    const auto mainIndexPath = indexPathContaining(collectionView, *mainCV_);
    if (!mainIndexPath) return;
    const auto type = sectionAt(mainIndexPath->section);
    if (!type) return;
    auto d = delegate();
    // A video link is tried first. Only when there is none, and the card sits in the related shows
    // container, is the index taken as a related show.
    if (auto link = viewModel_->videoLink(indexPath.item, *type)) {
        if (d) d->didSelectNavigationLink(*link);
        return;
    }
    if (dynamic_cast<JEXShowMoreLikeThisContainer*>(cellContaining(collectionView, *mainCV_).get())) {
        if (auto link = viewModel_->moreLikeThisLink(indexPath.item); link && d) d->didSelectNavigationLink(*link);
    }
}

void JEXShowViewController::didUpdateFocusIn(ui::CollectionView& collectionView,
                                             const ui::CollectionViewFocusUpdateContext& context,
                                             ui::FocusAnimationCoordinator& coordinator) {
    // Cleared at each focus move, so that the scroll target of an earlier move cannot steer a
    // later scroll.
    scrollPoint_.reset();
    // Only a move between two different items of the main collection scrolls the page. A move
    // along one rail, or an entry from outside the collection, goes on to the panel update below.
    if (&collectionView == mainCV_.get() && context.previouslyFocusedIndexPath && context.nextFocusedIndexPath &&
        *context.previouslyFocusedIndexPath != *context.nextFocusedIndexPath) {
        const auto next = *context.nextFocusedIndexPath;
        scrollContentVerticallyToNextSection(next, coordinator);
        if (const auto type = sectionAt(next.section); type && type->kind() == JEXShowSectionType::Kind::moreLikeThis) {
            emitCollectionViewEvent(next);
        }
        return;
    }
    // Each move starts the wait again: with a delay of 0.3, moves at 0, 0.1 and 0.2 leave a single
    // update, at 0.5.
    dispatch::cancelPerforms(this, kShowVideoRailPerformKey);
    std::weak_ptr<JEXShowViewController> weak = self<JEXShowViewController>();
    dispatch::performAfter(this, kShowVideoRailPerformKey, kShowVideoRailDelay, [weak] {
        if (auto me = weak.lock()) me->updateSelectedVideoRail();
    });
}

// Brings a series or extras container that gains the focus to the top of the page and sets its
// heading, then gives the series rails further down their plain heading back. For other sections
// only the second part applies.
void JEXShowViewController::scrollContentVerticallyToNextSection(ui::IndexPath nextIndexPath,
                                                                 ui::FocusAnimationCoordinator& coordinator) {
    const auto type = sectionAt(nextIndexPath.section);
    if (type) {
        if (auto container = std::dynamic_pointer_cast<JEXShowSeriesContainer>(mainCV_->cellForItem(nextIndexPath))) {
            // Kept as a member because willEndDragging reads it when the focus engine scrolls by
            // itself.
            scrollPoint_ = ui::Point{0, container->frame().minY()};
            // The focus engine asks the scroll delegate only when the focused card is not yet whole in view; the
            // page still comes to rest with the container at the top, with the focus move.
            std::weak_ptr<JEXShowViewController> weak = self<JEXShowViewController>();
            coordinator.addCoordinatedAnimations([weak, point = *scrollPoint_] {
                auto me = weak.lock();
                // Another focus move may have cleared or replaced the point before this runs; the
                // scroll is then out of date and is dropped.
                if (!me || me->scrollPoint_ != point) return;
                // Near the end of the content a container cannot reach the top, so the point is
                // limited to what can be scrolled to. The comparison spares a scroll to where the
                // page already rests.
                const auto target = me->mainCV_->clampedOffset(point);
                if (target != me->mainCV_->contentOffset()) me->mainCV_->setContentOffset(target, true);
            });
            // Only a series rail repeats the show's title as its heading. The show's own extras
            // have no series type, so they get no heading, no margin and no spacing, and a show
            // without a title is treated the same way.
            const auto heading = type->seriesType() ? viewModel_->summary().title : std::nullopt;
            container->refreshHeading(heading, heading ? JEXConfig::topSafeMargin : 0.0f);
            container->refreshHeadingTitleSpacing(heading ? 40.0f : 0.0f, &coordinator);
        }
    }
    for (const auto seriesType : {JEXShowSeriesType::episodes, JEXShowSeriesType::extras}) {
        const auto positions = viewModel_->sectionIndexSet({JEXShowSectionType::seriesContainer(seriesType)});
        // Skips the rails at or above the focused section. With the episodes in section 1 and the
        // extras in 2, a move to section 1 resets only the extras, and a move to section 0 resets
        // both.
        if (positions.empty() || nextIndexPath.section >= positions.front()) continue;
        if (auto container = std::dynamic_pointer_cast<JEXShowSeriesContainer>(
                mainCV_->cellForItem(ui::IndexPath{positions.front(), 0}))) {
            container->refreshHeading(std::nullopt, 0);
            container->refreshHeadingTitleSpacing(viewModel_->seriesRail(seriesType).titleSpacing, &coordinator);
        }
    }
}

// Makes the main collection's scroll end at the point chosen by the last focus move, so the
// container comes to rest at the top. The rails, and moves that set no point, keep the proposed
// target.
void JEXShowViewController::willEndDragging(ui::ScrollView& scrollView, ui::Point, ui::Point& target) {
    if (&scrollView == mainCV_.get() && scrollPoint_) target = *scrollPoint_;
}

// Runs after the delay, so it asks the screen for the focus afresh. The early returns cover a
// focus that has left the rails in the meantime.
void JEXShowViewController::updateSelectedVideoRail() {
    if (!isViewLoaded()) return;
    const auto focused = ui::Screen::main().focusedItem();
    if (!focused) return;
    auto container = std::dynamic_pointer_cast<JEXShowSeriesContainer>(cellContaining(*focused, *mainCV_));
    if (!container) return;
    // The focused item is looked up twice: here in the main collection for the section, and below
    // in the rail for the card.
    const auto mainIndexPath = indexPathContaining(*focused, *mainCV_);
    if (!mainIndexPath) return;
    const auto type = sectionAt(mainIndexPath->section);
    if (!type) return;
    const auto railIndexPath = indexPathContaining(*focused, *container->collectionView());
    if (!railIndexPath) return;
    configureVideoInfo(*container, type, ui::IndexPath{mainIndexPath->section, railIndexPath->item});
}

void JEXShowViewController::refreshFocusedCardVisibleSeriesCells() {
    if (!isViewLoaded()) return;
    auto focused = std::dynamic_pointer_cast<JEXCardCollectionCell>(ui::Screen::main().focusedItem());
    if (!focused) return;
    // The card's top left corner, converted to the main collection's coordinates, tells which
    // container it lies in.
    const auto point = focused->convert(ui::Point{0, 0}, mainCV_.get());
    const auto mainIndexPath = mainCV_->indexPathForItem(point);
    if (!mainIndexPath) return;
    auto rail = std::dynamic_pointer_cast<JEXCollectionRailCell>(mainCV_->cellForItem(*mainIndexPath));
    if (rail) refreshVisibleCards(*rail, mainIndexPath->section);
}

void JEXShowViewController::refreshVisibleSeriesCells() {
    if (!isViewLoaded()) return;
    // Goes through all the series containers in view without asking for the focus, because
    // viewWillAppear calls this before the page has appeared.
    for (const auto& visible : mainCV_->visibleCells()) {
        auto rail = std::dynamic_pointer_cast<JEXShowSeriesContainer>(visible);
        if (!rail) continue;
        if (const auto mainIndexPath = mainCV_->indexPathForCell(*rail))
            refreshVisibleCards(*rail, mainIndexPath->section);
    }
}

void JEXShowViewController::refreshVisibleCards(JEXCollectionRailCell& rail, int section) {
    const auto type = sectionAt(section);
    // Rails without a series type, the show's own extras and the related shows, are left as they
    // are.
    if (!type || !type->seriesType()) return;
    // The displayed cards are configured again in place, without a reload; a card made later reads
    // the current view model in cellForItemAt.
    for (const auto& visible : rail.collectionView()->visibleCells()) {
        auto* card = dynamic_cast<JEXCardCollectionCell*>(visible.get());
        if (!card) continue;
        const auto indexPath = rail.indexPathForCardCell(*card);
        if (!indexPath) continue;
        configureVideoItemCell(*card, *type, type->seriesType(), indexPath->row());
    }
}

// Two paths stand for actions on the page: the watchlist, where the button is handed on with the
// link, and the series selector. Any other link counts as navigation, so a new action needs its
// own branch before the last one.
void JEXShowViewController::didSelectTvButton(const JEXLink& link,
                                              const std::shared_ptr<JEXCaptionButtonView>& button) {
    auto d = delegate();
    if (!d) return;
    if (link.path() == JEXShowViewModel::summaryUpdateWatchlistPath) {
        d->didSelectWatchlistAction(link, button);
    } else if (link.path() == JEXShowViewModel::summaryPresentSeriesSelectorPath) {
        d->presentSeriesSelector();
    } else {
        d->didSelectNavigationLink(link);
    }
}

}  // namespace orvio
