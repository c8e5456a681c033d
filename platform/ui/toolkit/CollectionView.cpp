/*
 * Shows a scrolling set of cells, headers and footers by asking a data source for the elements
 * near the visible bounds and pooling those that leave. Invalidation only clears cached state and
 * requests layout; the work happens in updateVisibleCells, which a layout pass, an offset change
 * or a scroll to an item runs. That pass prepares the layout, ends what left, displays what
 * arrived and can make hidden elements ahead of the bounds. Displayed and prepared elements live
 * in separate maps, and queries for visible items read the displayed one. Selection and focus go
 * by index path, so both outlast the cells.
 */
#include "ui/toolkit/CollectionView.h"

#include <algorithm>
#include <utility>

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Window.h"

namespace ui {

// Cells -----------------------------------------------------------------------------------------------------------

void CollectionViewCell::setUp() {
    CollectionReusableView::setUp();
    // The frame starts at {0, 0} because it is in the cell's own coordinates; the cell's position
    // in the collection does not enter into it.
    contentView_ = make<View>(Rect{{0, 0}, frame().size});
    addSubview(contentView_);
}

void CollectionViewCell::layoutSubviews() {
    if (contentView_) contentView_->setFrame({{0, 0}, frame().size});
}

// Focus is decided by the collection's delegate through canFocusItem. A cell whose collection is
// gone, or which has no index path (as after recycle), refuses focus.
bool CollectionViewCell::canBecomeFocused() const {
    auto cv = collectionView_.lock();
    if (!cv || !displayedIndexPath()) return false;
    return cv->canFocusItem(*displayedIndexPath());
}

// The result says whether the press was handled, not whether the item became selected: it is true
// even when the delegate or allowsSelection turns the selection down.
bool CollectionViewCell::performDefaultSelect() {
    auto cv = collectionView_.lock();
    if (!cv || !displayedIndexPath()) return false;
    cv->selectFromRemote(*displayedIndexPath());
    return true;
}

void CollectionViewCell::describeContent(DescribeInfo& info) const {
    info.cellIndexPath = displayedIndexPath();
    info.selected = selected_;
}

// Climbs from the view itself through its superviews until it meets an element made ahead. A
// collection nested in a prepared cell therefore counts as awaiting display, however deep it sits,
// although its own elements say nothing about it.
bool awaitsDisplay(const View& view) {
    for (const View* v = &view; v; v = v->superviewRaw())
        if (auto* element = dynamic_cast<const CollectionReusableView*>(v); element && element->isPrepared())
            return true;
    return false;
}

// Collection view -------------------------------------------------------------------------------------------------

namespace {
// Runs from -1e12 to 1e12 on both axes, so asking the layout for this rectangle yields its
// elements wherever they lie, not just those near the bounds.
const Rect kEverywhere{{-1e12, -1e12}, {2e12, 2e12}};

// The separator keeps different pairs apart: kind "a" with identifier "bc" and kind "ab" with
// identifier "c" would otherwise both give "abc". Cells share pool_ under their bare identifier,
// so the separator also keeps a header out of a cell pool, provided that cell identifiers do not
// contain it.
std::string supplementaryPoolKey(const std::string& kind, const std::string& reuseIdentifier) {
    return kind + '\x1f' + reuseIdentifier;
}

/// Where an element goes among the collection's subviews: by section, then header, cells, footer, then item.
std::tuple<int, int, int> orderKey(const CollectionReusableView& v, const std::string& kind) {
    const IndexPath ip = v.displayedIndexPath().value_or(IndexPath{});
    const int rank = kind.empty() ? 1 : kind == kElementKindSectionFooter ? 2 : 0;
    return {ip.section, rank, ip.item};
}
}  // namespace

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {}

// The layout points back with a raw pointer and may outlive this view through another owner. The
// pointer is cleared only if it still names this view, since the layout may have been given to
// another collection meanwhile.
CollectionView::~CollectionView() {
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

// A collection built without a layout gets a flow layout here, so layout_ is set for everything
// that runs after setUp.
void CollectionView::setUp() {
    ScrollView::setUp();
    if (!layout_) layout_ = make<CollectionViewFlowLayout>();
    layout_->collectionView_ = this;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated) {
    detail::requireMainThread("ui::CollectionView::setCollectionViewLayout");
    (void)animated;
    // A null layout is ignored, which keeps layout_ non-null for the methods that use it
    // unchecked. Setting the current layout again costs no new layout.
    if (!layout || layout == layout_) return;
    if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    layoutDidInvalidate();
}

// The cached counts belong to the previous data source, so they are dropped together with the
// layout computed from them; ensureCounts asks the new one when they are next needed.
void CollectionView::setDataSource(const std::weak_ptr<CollectionViewDataSource>& dataSource) {
    detail::requireMainThread("ui::CollectionView::setDataSource");
    dataSource_ = dataSource;
    counts_.reset();
    layoutValid_ = false;
    setNeedsLayout();
}

// The same object also serves as the scroll view's delegate, so both references are set here. An
// expired delegate locks to null and so clears the base class's reference too.
void CollectionView::setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate) {
    detail::requireMainThread("ui::CollectionView::setDelegate");
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    layoutDidInvalidate();
}

void CollectionView::layoutDidInvalidate() {
    layoutValid_ = false;
    setNeedsLayout();
}

// Reuse -----------------------------------------------------------------------------------------------------------

void CollectionView::registerCell(CellFactory factory, const std::string& reuseIdentifier) {
    detail::requireMainThread("ui::CollectionView::registerCell");
    cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementary(const std::string& kind, SupplementaryFactory factory,
                                           const std::string& reuseIdentifier) {
    detail::requireMainThread("ui::CollectionView::registerSupplementary");
    supplementaryFactories_[supplementaryPoolKey(kind, reuseIdentifier)] = std::move(factory);
}

// Takes a cell from the pool of this identifier, or makes one with the registered factory. Pooled
// cells go through prepareForReuse, new ones do not. An unregistered identifier is reported as
// misuse and gives null, as does a factory that returns null.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueCell(const std::string& reuseIdentifier,
                                                                IndexPath indexPath) {
    detail::requireMainThread("ui::CollectionView::dequeueCell");
    (void)indexPath;
    auto factory = cellFactories_.find(reuseIdentifier);
    if (factory == cellFactories_.end()) {
        core::misuse("ui::CollectionView::dequeueCell: no cell registered for the reuse identifier \"" +
                     reuseIdentifier + "\"");
        return nullptr;
    }
    auto& pool = pool_[reuseIdentifier];
    if (!pool.empty()) {
        // The cast relies on a pool under a bare cell identifier holding nothing but cells:
        // recycle files each view under the poolKey_ it received when it was made.
        auto cell = std::static_pointer_cast<CollectionViewCell>(pool.back());
        pool.pop_back();
        cell->prepareForReuse();
        // Marking happens before the data source fills the cell, so that collections inside it
        // already find a prepared ancestor while they are being configured.
        markIfAhead(*cell);
        return cell;
    }
    auto cell = factory->second();
    if (!cell) return nullptr;
    cell->reuseIdentifier_ = reuseIdentifier;
    cell->poolKey_ = reuseIdentifier;
    markIfAhead(*cell);
    return cell;
}

// Works as dequeueCell does, but factory and pool are found by kind and identifier together, so a
// header and a footer may share an identifier without sharing views.
std::shared_ptr<CollectionReusableView> CollectionView::dequeueSupplementary(const std::string& kind,
                                                                             const std::string& reuseIdentifier,
                                                                             IndexPath indexPath) {
    detail::requireMainThread("ui::CollectionView::dequeueSupplementary");
    (void)indexPath;
    const std::string key = supplementaryPoolKey(kind, reuseIdentifier);
    auto factory = supplementaryFactories_.find(key);
    if (factory == supplementaryFactories_.end()) {
        core::misuse("ui::CollectionView::dequeueSupplementary: no view of kind \"" + kind +
                     "\" registered for the reuse identifier \"" + reuseIdentifier + "\"");
        return nullptr;
    }
    auto& pool = pool_[key];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        markIfAhead(*view);
        return view;
    }
    auto view = factory->second();
    if (!view) return nullptr;
    view->reuseIdentifier_ = reuseIdentifier;
    view->poolKey_ = key;
    markIfAhead(*view);
    return view;
}

// Takes an element off the screen and back to its pool. Callers must first remove it from the map
// that holds it and keep their own shared pointer, because this takes a reference. A view without
// a pool key, such as one the data source built itself, is not pooled and lives on only if someone
// else owns it.
void CollectionView::recycle(const std::shared_ptr<CollectionReusableView>& view) {
    if (view->prepared_) {
        view->prepared_ = false;
        // Being prepared forced the view hidden; the visibility it had before is put back, or the
        // next user of the pooled view would get it invisible.
        view->setHidden(view->hiddenWhenPrepared_);
    }
    view->removeFromSuperview();
    view->indexPath_.reset();
    view->elementKind_.clear();
    if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get())) cell->collectionView_.reset();
    if (!view->poolKey_.empty()) pool_[view->poolKey_].push_back(view);
}

// Data ------------------------------------------------------------------------------------------------------------

void CollectionView::ensureCounts() {
    if (counts_) return;
    counts_.emplace();
    auto ds = dataSource();
    if (!ds) return;
    const int sections = std::max(0, ds->numberOfSections(*this));
    counts_->reserve(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) counts_->push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));
}

// Prepares the layout if it was invalidated or if the layout itself asks for it at the current
// bounds. Counts come first because a layout may read them while preparing.
void CollectionView::ensureLayout() {
    ensureCounts();
    if (layoutValid_ && !layout_->shouldInvalidateLayout(bounds())) return;
    // Set before prepare, not after: an invalidation raised while preparing clears it again and so
    // still leads to another round.
    layoutValid_ = true;
    layout_->prepare();
    layout_->preparedSize_ = bounds().size;
    setContentSize(layout_->collectionViewContentSize());
}

int CollectionView::numberOfSections() {
    ensureCounts();
    return static_cast<int>(counts_->size());
}

int CollectionView::numberOfItems(int section) {
    ensureCounts();
    // A section out of range has 0 items rather than being an error.
    if (section < 0 || section >= static_cast<int>(counts_->size())) return 0;
    return (*counts_)[static_cast<std::size_t>(section)];
}

void CollectionView::reloadData() {
    detail::requireMainThread("ui::CollectionView::reloadData");
    // Display ends before the counts are dropped, so the delegate hears about the old elements
    // while the old counts still stand. The new elements come with the next layout pass.
    endDisplayAll();
    counts_.reset();
    layoutValid_ = false;
    setNeedsLayout();
}

// The updates run at once within this call; nothing here compares data before and after, so the
// closure has to call the reload methods for what changed. The completion is queued on the main
// queue, so it runs after this call returns, and it is told true.
void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    detail::requireMainThread("ui::CollectionView::performBatchUpdates");
    if (updates) updates();
    setNeedsLayout();
    if (completion) dispatch::Queue::main().async([completion = std::move(completion)] { completion(true); });
}

// Ends what is displayed or prepared in the given sections and asks again for their item counts;
// other sections keep their cached counts and cells. With cached counts {4, 6, 2} and section 1
// now at 5 items, they become {4, 5, 2}.
void CollectionView::reloadSections(const IndexSet& sections) {
    detail::requireMainThread("ui::CollectionView::reloadSections");
    ensureCounts();
    auto ds = dataSource();
    // Cached counts are indexed by section, so an added or removed section would shift the others.
    // That cannot be mended section by section, and everything is reloaded instead.
    if (ds && ds->numberOfSections(*this) != static_cast<int>(counts_->size())) {
        core::misuse(
            "ui::CollectionView::reloadSections: the data source's section count differs from the one "
            "the collection view holds (reload the data instead)");
        reloadData();
        return;
    }
    // The paths are collected first because endDisplay erases from visible_, which must not happen
    // while it is being iterated.
    std::vector<IndexPath> ended;
    for (const auto& [ip, cell] : visible_)
        if (sections.contains(ip.section)) ended.push_back(ip);
    for (const auto& ip : ended) endDisplay(ip);
    std::vector<IndexPath> dropped;
    for (const auto& [ip, cell] : prepared_)
        if (sections.contains(ip.section)) dropped.push_back(ip);
    // Prepared elements go without a word to the delegate, which was not told that they were
    // displayed.
    for (const auto& ip : dropped) dropPrepared(ip);
    dropPreparedSupplementary(
        [&sections](const SupplementaryKey& key) { return sections.contains(key.indexPath.section); });
    std::vector<SupplementaryKey> endedSupplementary;
    for (const auto& [key, view] : visibleSupplementary_)
        if (sections.contains(key.indexPath.section)) endedSupplementary.push_back(key);
    for (const auto& key : endedSupplementary) {
        auto view = visibleSupplementary_[key];
        visibleSupplementary_.erase(key);
        if (auto d = delegate()) d->didEndDisplayingSupplementaryView(*this, *view, key.kind, key.indexPath);
        recycle(view);
    }
    for (int s : sections)
        if (ds && s >= 0 && s < static_cast<int>(counts_->size()))
            (*counts_)[static_cast<std::size_t>(s)] = std::max(0, ds->numberOfItemsInSection(*this, s));
    layoutValid_ = false;
    setNeedsLayout();
}

// Drops the cells of these items so that the next pass asks for them anew. Item counts are not
// read again, so this suits items whose content changed, not items added or removed.
void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
    detail::requireMainThread("ui::CollectionView::reloadItems");
    for (const auto& ip : indexPaths) {
        if (visible_.count(ip)) endDisplay(ip);
        dropPrepared(ip);
    }
    layoutValid_ = false;
    setNeedsLayout();
}

// Display pass ----------------------------------------------------------------------------------------------------

void CollectionView::endDisplay(IndexPath indexPath) {
    auto it = visible_.find(indexPath);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    if (auto d = delegate()) d->didEndDisplaying(*this, *cell, indexPath);
    recycle(cell);
}

void CollectionView::endDisplayAll() {
    std::vector<IndexPath> cells;
    for (const auto& [ip, cell] : visible_) cells.push_back(ip);
    for (const auto& ip : cells) endDisplay(ip);
    std::vector<IndexPath> prepared;
    for (const auto& [ip, cell] : prepared_) prepared.push_back(ip);
    for (const auto& ip : prepared) dropPrepared(ip);
    dropPreparedSupplementary([](const SupplementaryKey&) { return true; });
    // The map is moved out before the callbacks, so a delegate that queries supplementary views
    // finds none. The clear is needed because a moved-from container is left in an unspecified
    // state.
    auto supplementary = std::move(visibleSupplementary_);
    visibleSupplementary_.clear();
    for (auto& [key, view] : supplementary) {
        if (auto d = delegate()) d->didEndDisplayingSupplementaryView(*this, *view, key.kind, key.indexPath);
        recycle(view);
    }
}

void CollectionView::dropPrepared(IndexPath indexPath) {
    auto it = prepared_.find(indexPath);
    if (it == prepared_.end()) return;
    // This copy keeps the cell alive between the erase and recycle.
    auto cell = it->second;
    prepared_.erase(it);
    recycle(cell);
}

// Keys are picked in one pass and erased in another, since erasing while iterating would
// invalidate the loop's position.
void CollectionView::dropPreparedSupplementary(const std::function<bool(const SupplementaryKey&)>& which) {
    std::vector<SupplementaryKey> dropped;
    for (const auto& [key, view] : preparedSupplementary_)
        if (which(key)) dropped.push_back(key);
    for (const auto& key : dropped) {
        auto view = preparedSupplementary_[key];
        preparedSupplementary_.erase(key);
        recycle(view);
    }
}

namespace {
/// Marks the collection views inside `view` for layout, so that they make their cells.
void layOutCollectionsInside(View& view) {
    for (const auto& child : view.subviews()) {
        if (auto* collection = dynamic_cast<CollectionView*>(child.get())) collection->setNeedsLayout();
        layOutCollectionsInside(*child);
    }
}
}  // namespace

void CollectionView::displayPrepared(CollectionViewDataSource& dataSource,
                                     const CollectionViewLayoutAttributes& attributes) {
    // What was made ahead may be stale by now (the page's state changed meanwhile): the data source is asked again
    // for the cell it displays, as for any other.
    dropPrepared(attributes.indexPath);
    auto cell = askCell(dataSource, attributes);
    if (!cell) return;
    visible_[attributes.indexPath] = cell;
    insertInOrder(cell);
    // While the cell was prepared, the collections inside it could only prepare their own cells.
    // Their size need not change when it is displayed, so they have to be told to lay out and turn
    // those cells into displayed ones.
    layOutCollectionsInside(*cell);
    if (auto d = delegate()) d->willDisplay(*this, *cell, attributes.indexPath);
}

// The margin is counted in heights of the view on each side, and a negative one is taken as 0.
// Unchanged settings request no layout.
void CollectionView::setPreparesCellsAhead(bool prepares, double screens) {
    screens = std::max(0.0, screens);
    if (preparesCellsAhead_ == prepares && screensPrepared_ == screens) return;
    preparesCellsAhead_ = prepares;
    screensPrepared_ = screens;
    setNeedsLayout();
}

void CollectionView::setPreparesSupplementaryViewsAhead(bool prepares) {
    if (preparesSupplementaryAhead_ == prepares) return;
    preparesSupplementaryAhead_ = prepares;
    setNeedsLayout();
}

Rect CollectionView::preparationBounds() const {
    Rect around = bounds();
    if (preparesCellsAhead_ && contentSize().height > around.height() && around.height() > 0) {
        around.origin.y -= around.height() * screensPrepared_;
        around.size.height *= 1 + 2 * screensPrepared_;
    }
    return around;
}

bool CollectionView::awaitsDisplay() const {
    // The namespace has to be written out: inside the class the plain name finds this method,
    // which hides the free function.
    return ui::awaitsDisplay(*this);
}

// Inserts the view before the first sibling with a greater order key, or last if there is none.
// With items 1, 2 and 5 present, item 3 goes in before item 5. Siblings that are not collection
// elements, or have no index path, are passed over. The view's own index path and kind must be set
// beforehand, as they make its key.
void CollectionView::insertInOrder(const std::shared_ptr<View>& view) {
    auto* element = static_cast<CollectionReusableView*>(view.get());
    const auto key = orderKey(*element, element->elementKind_);
    const auto& list = subviews();
    std::size_t index = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* other = dynamic_cast<CollectionReusableView*>(list[i].get());
        if (!other || !other->indexPath_ || other == element) continue;
        if (key < orderKey(*other, other->elementKind_)) {
            index = i;
            break;
        }
    }
    // A view that is already a subview keeps its place.
    if (view->superviewRaw() == this) return;
    insertSubview(view, index);
}

// Does nothing unless the data source is being asked for an element ahead of display. The
// visibility is recorded once; a view already marked keeps its earlier record.
void CollectionView::markIfAhead(CollectionReusableView& cell) const {
    if (!askingAhead_ || cell.prepared_) return;
    cell.hiddenWhenPrepared_ = cell.isHidden();
    cell.prepared_ = true;
}

// Gets a cell from the data source and ties it to this collection and item. The path and frame are
// set after the data source returns, so a dequeued cell does not know its item while it is being
// filled. A null cell is reported as misuse.
std::shared_ptr<CollectionViewCell> CollectionView::askCell(CollectionViewDataSource& dataSource,
                                                            const CollectionViewLayoutAttributes& attributes,
                                                            bool ahead) {
    // The previous value is put back rather than false, so a request made from within another
    // leaves the outer one's state intact.
    const bool wasAhead = std::exchange(askingAhead_, ahead);
    auto cell = dataSource.cellForItemAt(*this, attributes.indexPath);
    askingAhead_ = wasAhead;
    if (!cell) {
        core::misuse("ui::CollectionView: the data source gave no cell for an item");
        return nullptr;
    }
    cell->collectionView_ = self<CollectionView>();
    cell->indexPath_ = attributes.indexPath;
    cell->elementKind_.clear();
    cell->setFrame(attributes.frame);
    // Selection is kept by index path in selected_, so an item selected while out of view, or
    // recycled and shown again, gets its state back here.
    cell->setSelected(selected_.count(attributes.indexPath) != 0);
    return cell;
}

// One display pass: finds the elements wanted in the bounds and around them, drops stale prepared
// ones, ends those that left, displays the arrivals and last prepares elements ahead. Elements
// that stay only get their new frame and are not asked for again.
void CollectionView::updateVisibleCells() {
    // The data source and delegate are called during the pass and may scroll, which leads back
    // here through contentOffsetDidChange. Such a nested call is dropped, because it would change
    // the maps being worked on.
    if (inDisplayPass_) return;
    inDisplayPass_ = true;
    // Keeps the view alive if a callback releases its last owner; the end of the pass still writes
    // to a member.
    auto keep = self<CollectionView>();
    ensureLayout();
    auto ds = dataSource();
    const Rect visibleRect = bounds();
    std::vector<CollectionViewLayoutAttributes> wanted;
    if (ds && !visibleRect.isEmpty()) wanted = layout_->layoutAttributesForElements(visibleRect);
    // The items just past the visible bounds, whose cells are prepared; inside a cell made ahead, the items of the
    // visible bounds (displayed with that cell).
    std::vector<CollectionViewLayoutAttributes> around;
    std::vector<CollectionViewLayoutAttributes> aroundSupplementary;  // headers and footers just past the bounds
    if (awaitsDisplay()) {
        // Inside an element that awaits display nothing may be displayed, so cells in the bounds
        // are prepared instead and the delegate hears nothing. Clearing wanted afterwards leaves
        // out the headers and footers.
        for (auto& a : wanted)
            if (a.category == CollectionViewLayoutAttributes::Category::cell) around.push_back(std::move(a));
        wanted.clear();
    } else if (const Rect aroundRect = preparationBounds();
               ds && !visibleRect.isEmpty() && !(aroundRect == visibleRect)) {
        for (auto& a : layout_->layoutAttributesForElements(aroundRect)) {
            // The wider rectangle contains the bounds, so the layout returns the visible elements
            // again; these are left to the display loop below.
            const bool shown = std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) {
                return w.category == a.category && w.elementKind == a.elementKind && w.indexPath == a.indexPath;
            });
            if (shown) continue;
            if (a.category == CollectionViewLayoutAttributes::Category::cell)
                around.push_back(std::move(a));
            else if (preparesSupplementaryAhead_)
                aroundSupplementary.push_back(std::move(a));
        }
    }
    std::vector<IndexPath> unprepared;
    for (const auto& entry : prepared_) {
        const IndexPath& ip = entry.first;
        const auto stays = [&](const auto& a) {
            return a.category == CollectionViewLayoutAttributes::Category::cell && a.indexPath == ip;
        };
        // A prepared cell that has come into view stays for now, so that displayPrepared can
        // recycle it right before asking for that item. Recycled here, it could be handed to a
        // different item.
        if (std::none_of(wanted.begin(), wanted.end(), stays) && std::none_of(around.begin(), around.end(), stays))
            unprepared.push_back(ip);
    }
    for (const auto& ip : unprepared) dropPrepared(ip);
    // When preparing these views is switched off, aroundSupplementary is empty and so every
    // prepared one is dropped here.
    dropPreparedSupplementary([&aroundSupplementary](const SupplementaryKey& key) {
        // (One that comes into view is asked for again below, as a prepared cell is.)
        return std::none_of(aroundSupplementary.begin(), aroundSupplementary.end(), [&key](const auto& a) {
            return a.elementKind == key.kind && a.indexPath == key.indexPath;
        });
    });

    // What left the visible bounds ends first, so that what arrives reuses it; the element holding focus stays
    // (a focus move from it may scroll it out of view before focus has left it).
    const View* focused = windowRaw() ? windowRaw()->focusSystem().focusedRaw() : nullptr;
    // Counts focus anywhere inside the element, such as on a button in a cell. Without a window
    // nothing is focused and no element is held back.
    const auto containsFocus = [focused](const View& element) { return focused && focused->isDescendant(element); };
    std::vector<IndexPath> ended;
    for (const auto& entry : visible_) {
        const IndexPath& ip = entry.first;  // a plain reference: clang 15 lambdas cannot capture a binding
        const bool stays = std::any_of(wanted.begin(), wanted.end(), [&](const auto& a) {
            return a.category == CollectionViewLayoutAttributes::Category::cell && a.indexPath == ip;
        });
        if (!stays && !containsFocus(*entry.second)) ended.push_back(ip);
    }
    for (const auto& ip : ended) endDisplay(ip);
    std::vector<SupplementaryKey> endedSupplementary;
    for (const auto& entry : visibleSupplementary_) {
        const SupplementaryKey& key = entry.first;
        const bool stays = std::any_of(wanted.begin(), wanted.end(), [&](const auto& a) {
            return a.category == CollectionViewLayoutAttributes::Category::supplementaryView &&
                   a.elementKind == key.kind && a.indexPath == key.indexPath;
        });
        if (!stays && !containsFocus(*entry.second)) endedSupplementary.push_back(key);
    }
    for (const auto& key : endedSupplementary) {
        auto view = visibleSupplementary_[key];
        visibleSupplementary_.erase(key);
        if (auto d = delegate()) d->didEndDisplayingSupplementaryView(*this, *view, key.kind, key.indexPath);
        recycle(view);
    }

    for (const auto& a : wanted) {
        if (a.category == CollectionViewLayoutAttributes::Category::cell) {
            // An item already on display keeps its cell, but a new layout may have moved it.
            if (auto it = visible_.find(a.indexPath); it != visible_.end()) {
                it->second->setFrame(a.frame);
                continue;
            }
            if (prepared_.count(a.indexPath)) {
                displayPrepared(*ds, a);
                continue;
            }
            auto cell = askCell(*ds, a);
            if (!cell) continue;
            visible_[a.indexPath] = cell;
            insertInOrder(cell);
            if (auto d = delegate()) d->willDisplay(*this, *cell, a.indexPath);
        } else {
            const SupplementaryKey key{a.elementKind, a.indexPath};
            if (auto it = visibleSupplementary_.find(key); it != visibleSupplementary_.end()) {
                it->second->setFrame(a.frame);
                continue;
            }
            auto view = ds->viewForSupplementaryElement(*this, a.elementKind, a.indexPath);
            if (!view) continue;  // a layout may offer headers nobody shows
            view->indexPath_ = a.indexPath;
            view->elementKind_ = a.elementKind;
            view->setFrame(a.frame);
            // Recorded before the delegate is called, so supplementaryView already finds it during
            // willDisplaySupplementaryView.
            visibleSupplementary_[key] = view;
            insertInOrder(view);
            if (auto d = delegate()) d->willDisplaySupplementaryView(*this, *view, a.elementKind, a.indexPath);
        }
    }
    for (const auto& a : around) {
        if (visible_.count(a.indexPath)) continue;  // a displayed cell holding focus, scrolled out of view
        if (auto it = prepared_.find(a.indexPath); it != prepared_.end()) {
            it->second->setFrame(a.frame);
            continue;
        }
        auto cell = askCell(*ds, a, true);
        if (!cell) continue;
        // Marked here as well because markIfAhead reaches dequeued cells alone, not one the data
        // source built itself. The visibility has to be read before the cell is hidden, or it
        // would be recorded as hidden for good.
        cell->hiddenWhenPrepared_ = cell->isHidden();
        cell->prepared_ = true;
        cell->setHidden(true);
        prepared_[a.indexPath] = cell;
        // A prepared cell is a real, though hidden, subview, so collections inside it can find it
        // as their ancestor in awaitsDisplay.
        insertInOrder(cell);
    }
    for (const auto& a : aroundSupplementary) {
        const SupplementaryKey key{a.elementKind, a.indexPath};
        if (visibleSupplementary_.count(key)) continue;  // a displayed one holding focus, scrolled out of view
        if (auto it = preparedSupplementary_.find(key); it != preparedSupplementary_.end()) {
            it->second->setFrame(a.frame);
            continue;
        }
        // Does for supplementary views what askCell does for cells: the flag makes
        // dequeueSupplementary mark the view before it is filled.
        const bool wasAhead = std::exchange(askingAhead_, true);
        auto view = ds->viewForSupplementaryElement(*this, a.elementKind, a.indexPath);
        askingAhead_ = wasAhead;
        if (!view) continue;
        view->indexPath_ = a.indexPath;
        view->elementKind_ = a.elementKind;
        view->setFrame(a.frame);
        if (!view->prepared_) view->hiddenWhenPrepared_ = view->isHidden();  // (a view the data source made itself)
        view->prepared_ = true;
        view->setHidden(true);
        preparedSupplementary_[key] = view;
        insertInOrder(view);
    }
    inDisplayPass_ = false;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleCells();
}

// Runs the pass at once instead of waiting for layout, so the elements match the new offset by the
// time this returns.
void CollectionView::contentOffsetDidChange() {
    updateVisibleCells();
}

// Queries ---------------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    out.reserve(visible_.size());
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForPreparedItems() const {
    std::vector<IndexPath> out;
    out.reserve(prepared_.size());
    for (const auto& [ip, cell] : prepared_) out.push_back(ip);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    out.reserve(visible_.size());
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    const auto& ip = cell.displayedIndexPath();
    if (!ip) return std::nullopt;
    auto it = visible_.find(*ip);
    // Prepared cells and cells of another collection can carry an index path too, so the path
    // alone proves nothing: the map must hold this very cell.
    if (it == visible_.end() || it->second.get() != &cell) return std::nullopt;
    return ip;
}

// Null for an item that is merely prepared or out of view, even though the item exists.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(IndexPath indexPath) const {
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          IndexPath indexPath) const {
    auto it = visibleSupplementary_.find({kind, indexPath});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

std::shared_ptr<CollectionReusableView> CollectionView::preparedSupplementaryView(const std::string& kind,
                                                                                  IndexPath indexPath) const {
    auto it = preparedSupplementary_.find({kind, indexPath});
    return it == preparedSupplementary_.end() ? nullptr : it->second;
}

// The point is in content coordinates, like the layout's frames. It is looked up as a tiny
// rectangle with some area, and the containment check then rejects a neighbour that the rectangle
// just touches.
std::optional<IndexPath> CollectionView::indexPathForItem(Point point) {
    ensureLayout();
    for (const auto& a : layout_->layoutAttributesForElements({point, {1e-6, 1e-6}}))
        if (a.category == CollectionViewLayoutAttributes::Category::cell && a.frame.contains(point)) return a.indexPath;
    return std::nullopt;
}

// Works for items out of view too, since it asks the layout and not the displayed cells.
std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(IndexPath indexPath) {
    ensureLayout();
    return layout_->layoutAttributesForItem(indexPath);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElement(
    const std::string& kind, IndexPath indexPath) {
    ensureLayout();
    return layout_->layoutAttributesForSupplementaryView(kind, indexPath);
}

// Scrolling and selection -----------------------------------------------------------------------------------------

Point CollectionView::offsetFor(Rect frame, unsigned position) const {
    const Point smallest = offsetShowing(frame);
    const Size b = bounds().size;
    Point out = smallest;
    if (position & ScrollPosition::left) out.x = frame.minX();
    if (position & ScrollPosition::centeredHorizontally) out.x = frame.midX() - b.width / 2;
    if (position & ScrollPosition::right) out.x = frame.maxX() - b.width;
    if (position & ScrollPosition::top) out.y = frame.minY();
    if (position & ScrollPosition::centeredVertically) out.y = frame.midY() - b.height / 2;
    if (position & ScrollPosition::bottom) out.y = frame.maxY() - b.height;
    return out;
}

void CollectionView::scrollToItem(IndexPath indexPath, unsigned position, bool animated) {
    detail::requireMainThread("ui::CollectionView::scrollToItem");
    auto attributes = layoutAttributesForItem(indexPath);
    if (!attributes) return;
    setContentOffset(clampedOffset(offsetFor(attributes->frame, position)), animated);
    // The item may have no cell even at the right offset, for example when the offset did not
    // change and so no pass ran.
    if (!cellForItem(indexPath)) updateVisibleCells();
}

// Changes the selection without telling the delegate; selectFromRemote adds the delegate calls. No
// index path clears the whole selection, even when several items may be selected.
void CollectionView::selectItem(std::optional<IndexPath> indexPath, bool animated, unsigned position) {
    detail::requireMainThread("ui::CollectionView::selectItem");
    if (!indexPath || !allowsMultipleSelection) {
        // Iterates over a copy because deselectItem erases from selected_. With items 1 and 3
        // selected and single selection, choosing 3 drops 1 and leaves 3 untouched.
        for (const auto& ip : std::set<IndexPath>(selected_))
            if (!indexPath || ip != *indexPath) deselectItem(ip, animated);
    }
    if (!indexPath) return;
    selected_.insert(*indexPath);
    if (auto cell = cellForItem(*indexPath)) cell->setSelected(true);
    if (position != ScrollPosition::none) scrollToItem(*indexPath, position, animated);
}

void CollectionView::deselectItem(IndexPath indexPath, bool animated) {
    detail::requireMainThread("ui::CollectionView::deselectItem");
    (void)animated;
    selected_.erase(indexPath);
    // An item without a displayed cell needs no more than the erase: askCell sets the state from
    // selected_ when its cell is next made.
    if (auto cell = cellForItem(indexPath)) cell->setSelected(false);
}

// The path for a press on a cell: the delegate may refuse before anything changes and is told
// after the selection is in place. Pressing an item that is already selected reports it again.
void CollectionView::selectFromRemote(IndexPath indexPath) {
    if (!allowsSelection) return;
    auto d = delegate();
    if (d && !d->shouldSelectItemAt(*this, indexPath)) return;
    selectItem(indexPath, false, ScrollPosition::none);
    if (d) d->didSelectItemAt(*this, indexPath);
}

// Focus -----------------------------------------------------------------------------------------------------------

bool CollectionView::canFocusItem(IndexPath indexPath) {
    auto d = delegate();
    return !d || d->canFocusItemAt(*this, indexPath);
}

// Climbs to the direct child of this collection that holds the view. For a view inside a nested
// collection this gives the outer item, not the inner one. Null views, views elsewhere, headers,
// footers and prepared cells give no path.
std::optional<IndexPath> CollectionView::indexPathContaining(const View* view) const {
    for (const View* v = view; v; v = v->superviewRaw()) {
        if (v->superviewRaw() != this) continue;
        auto* cell = dynamic_cast<const CollectionViewCell*>(v);
        if (!cell) return std::nullopt;
        return indexPathForCell(*cell);
    }
    return std::nullopt;
}

// Scrolls an item into view and returns its displayed cell, running the display pass if scrolling
// did not produce one. Null means the layout does not know the item or no cell was made for it, so
// callers must check.
std::shared_ptr<CollectionViewCell> CollectionView::revealForFocus(IndexPath indexPath) {
    auto attributes = layoutAttributesForItem(indexPath);
    if (!attributes) return nullptr;
    scrollToShowFocused(attributes->frame);
    if (!cellForItem(indexPath)) updateVisibleCells();
    if (!cellForItem(indexPath)) {
        // The delegate's target left the item out of view: show it anyway, focus needs its cell.
        scrollRectToVisible(attributes->frame, false);
        updateVisibleCells();
    }
    return cellForItem(indexPath);
}

// Lists the places to focus in order of preference: the delegate's choice, the last focused item,
// then the displayed cells. The same cell may appear more than once. The method is const but may
// scroll, since a preferred item out of view needs a cell first.
std::vector<std::shared_ptr<FocusEnvironment>> CollectionView::preferredFocusEnvironments() const {
    auto* self = const_cast<CollectionView*>(this);
    std::vector<std::shared_ptr<FocusEnvironment>> out;
    auto add = [&](IndexPath ip) {
        auto cell = cellForItem(ip) ? cellForItem(ip) : self->revealForFocus(ip);
        if (!cell) return;
        // A cell made just now has not been through a layout pass: focus looks inside it as laid out.
        cell->layoutIfNeeded();
        out.push_back(cell);
    };
    if (auto d = delegate())
        if (auto ip = d->indexPathForPreferredFocusedView(*self)) add(*ip);
    if (remembersLastFocused_ && lastFocused_) add(*lastFocused_);
    // Read after the preferred items were revealed, because revealing can scroll and so change
    // which cells are displayed.
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

bool CollectionView::shouldUpdateFocus(const FocusUpdateContext& context) {
    auto d = delegate();
    if (!d) return true;
    CollectionViewFocusUpdateContext c{context, indexPathContaining(context.previouslyFocusedView.get()),
                                       indexPathContaining(context.nextFocusedView.get())};
    // The per-item question is asked when the cell itself would take focus. A focusable view
    // deeper in the cell is not stopped by it and goes straight to shouldUpdateFocusIn.
    if (c.nextFocusedIndexPath && context.nextFocusedView && context.nextFocusedView->superviewRaw() == this &&
        !d->canFocusItemAt(*this, *c.nextFocusedIndexPath))
        return false;
    return d->shouldUpdateFocusIn(*this, c);
}

void CollectionView::didUpdateFocus(const FocusUpdateContext& context, FocusAnimationCoordinator& coordinator) {
    CollectionViewFocusUpdateContext c{context, indexPathContaining(context.previouslyFocusedView.get()),
                                       indexPathContaining(context.nextFocusedView.get())};
    // Kept when focus moves out of the collection, which is what lets redirectFocus bring it back
    // to the same item later.
    if (c.nextFocusedIndexPath) lastFocused_ = c.nextFocusedIndexPath;
    // A cell kept for focus after it left the visible bounds ends at the next pass.
    if (c.previouslyFocusedIndexPath) setNeedsLayout();
    if (auto d = delegate()) d->didUpdateFocusIn(*this, c, coordinator);
}

// Finds the next view for a move inside the collection. It scores the frames of the whole layout,
// not just existing views, so a move can reach items that have no cell yet; then it reveals
// candidates from the best score on until one offers something to focus.
std::shared_ptr<View> CollectionView::nextFocusedViewInside(FocusHeading heading, const View& from) {
    Window* window = windowRaw();
    if (!window || !dataSource()) return nullptr;
    ensureLayout();
    // Brought into this collection's coordinates, the same ones the layout's frames use, so that
    // the scores compare like with like.
    const Rect origin = from.convert(from.bounds(), this);
    const auto fromItem = indexPathContaining(&from);
    struct Scored {
        FocusSystem::Score score;
        IndexPath indexPath;
        /// Empty for cells; a supplementary view's kind otherwise.
        std::string elementKind;
    };
    // The supplementary view that holds `from`, if any: moves from inside it look elsewhere.
    const auto insideSupplementary = [&](const CollectionViewLayoutAttributes& a) {
        auto view = supplementaryView(a.elementKind, a.indexPath);
        for (const View* v = &from; v && view; v = v->superview().get()) {
            if (v == view.get()) return true;
        }
        return false;
    };
    std::vector<Scored> scored;
    for (const auto& a : layout_->layoutAttributesForElements(kEverywhere)) {
        if (a.frame.isEmpty()) continue;
        if (a.category == CollectionViewLayoutAttributes::Category::cell) {
            // The item focus is leaving is no candidate. For a view deep inside a cell, such as in
            // a nested rail, this leaves out the whole outer item.
            if (fromItem && a.indexPath == *fromItem) continue;
        } else if (insideSupplementary(a)) {
            continue;
        }
        if (auto s = FocusSystem::score(origin, a.frame, heading)) scored.push_back({*s, a.indexPath, a.elementKind});
    }
    // Stable, so candidates with equal scores keep the order in which the layout returned them.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score < b.score; });
    FocusSystem& focus = window->focusSystem();
    auto previous = std::static_pointer_cast<View>(const_cast<View&>(from).shared_from_this());
    // Items out of view are scrolled to while they are looked into (focus needs their cells). When none has
    // anything to focus (an empty rail below), the view goes back to where it was: the move changed nothing, and
    // the focused view stays in sight.
    const Point offsetBefore = contentOffset();
    // Jumps back without animation and runs the pass, so that cells for the former position exist
    // again when this returns.
    const auto nothingFound = [&]() -> std::shared_ptr<View> {
        if (!(contentOffset() == offsetBefore)) {
            setContentOffset(offsetBefore, false);
            updateVisibleCells();
        }
        return nullptr;
    };
    for (const auto& s : scored) {
        if (!s.elementKind.empty()) {
            // A header or footer with focusable content (a carousel in a page's header): the best view inside.
            auto attributes = layoutAttributesForSupplementaryElement(s.elementKind, s.indexPath);
            if (!attributes) continue;
            scrollToShowFocused(attributes->frame);
            if (!supplementaryView(s.elementKind, s.indexPath)) updateVisibleCells();
            auto view = supplementaryView(s.elementKind, s.indexPath);
            if (!view) continue;
            view->layoutIfNeeded();
            // The frame of `from` is taken at this point because the scroll above may have moved
            // it within the window.
            if (auto inside = focus.bestCandidate(*view, from.frameInWindow(), heading, previous)) return inside;
            continue;
        }
        // This scrolls even if the candidate turns out to have nothing focusable; later candidates
        // are then tried from the new offset.
        auto cell = revealForFocus(s.indexPath);
        if (!cell) continue;
        if (focus.isFocusable(*cell)) return cell;
        // An item that cannot take focus itself (a rail): the best focusable view inside its cell.
        cell->layoutIfNeeded();
        if (auto inside = focus.bestCandidate(*cell, from.frameInWindow(), heading, previous)) return inside;
    }
    return nothingFound();
}

// Sends focus entering the collection back to the item that had it last. Null means no
// redirection: nothing is remembered, the candidate already lies in that item, or the item can no
// longer be revealed.
std::shared_ptr<View> CollectionView::redirectFocus(const std::shared_ptr<View>& candidate, const View* from) {
    (void)from;
    if (!remembersLastFocused_ || !lastFocused_ || !windowRaw()) return nullptr;
    if (indexPathContaining(candidate.get()) == lastFocused_) return nullptr;
    auto cell = revealForFocus(*lastFocused_);
    if (!cell) return nullptr;
    FocusSystem& focus = windowRaw()->focusSystem();
    if (focus.isFocusable(*cell)) return cell;
    cell->layoutIfNeeded();
    // The remembered cell may not take focus itself, as with a rail, so focus is resolved to
    // something inside it once it is laid out.
    return focus.resolve(*cell);
}

}  // namespace ui
