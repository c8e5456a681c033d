/*
 * Turns a collection view into a table by placing an adapter between the two sets of protocols.
 * The collection view puts its questions to the adapter, which locks the table's weakly held data
 * source or delegate, passes the question on with the table as sender, and falls back to a default
 * when there is none. Row and header sizes take the same path, so the delegate's heights reach the
 * flow layout as full-width sizes. setUp must have run before the table can answer from its data
 * source, because it creates and installs the adapter.
 */
#include "ui/toolkit/TableView.h"

#include "ui/toolkit/Label.h"

namespace ui {

// Creates the label on the first call. The layout request matters because the label starts without
// a frame and gets one in layoutSubviews.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = make<Label>();
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    // Insets the label by 20 on the left and right: an 800 wide cell gives it 760. The clamp keeps
    // a cell narrower than 40 from producing a negative width. Reading the field instead of
    // calling textLabel() avoids creating a label during layout.
    if (textLabel_) textLabel_->setFrame({{20, 0}, {std::max(0.0, frame().width() - 40), frame().height()}});
}

// Stretches each child over the whole view, so a plain view wrapped by the adapter takes the
// header's full size.
void TableViewHeaderFooterView::layoutSubviews() {
    for (const auto& child : subviews()) child->setFrame({{0, 0}, frame().size});
}

/// Answers the collection view underneath from the table's data source and delegate.
class TableView::Adapter : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Adapter(TableView& table) : table_(table) {}

    int numberOfSections(CollectionView&) override {
        auto ds = table_.dataSource();
        // Without a data source the table has no sections, whereas a data source that doesn't
        // override the count gives one.
        return ds ? ds->numberOfSections(table_) : 0;
    }
    int numberOfItemsInSection(CollectionView&, int section) override {
        auto ds = table_.dataSource();
        return ds ? ds->numberOfRowsInSection(table_, section) : 0;
    }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView&, IndexPath ip) override {
        auto ds = table_.dataSource();
        return ds ? ds->cellForRowAt(table_, ip) : nullptr;
    }
    // Answers section headers and returns null for other kinds. A delegate view that is already
    // reusable goes through unchanged; a plain one, such as a label, is wrapped in a new container
    // because the collection view needs a CollectionReusableView.
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView&, const std::string& kind,
                                                                        IndexPath ip) override {
        auto d = table_.delegate();
        if (!d || kind != kElementKindSectionHeader) return nullptr;
        auto view = d->viewForHeaderInSection(table_, ip.section);
        if (!view) return nullptr;
        if (auto reusable = std::dynamic_pointer_cast<CollectionReusableView>(view)) return reusable;
        auto container = make<TableViewHeaderFooterView>();
        container->addSubview(view);
        return container;
    }
    void willDisplay(CollectionView&, CollectionViewCell& cell, IndexPath ip) override {
        // The base class reports plain collection cells. One that is not a TableViewCell is
        // skipped, since the table's delegate takes that type.
        if (auto d = table_.delegate())
            if (auto* row = dynamic_cast<TableViewCell*>(&cell)) d->willDisplay(table_, *row, ip);
    }
    void didEndDisplaying(CollectionView&, CollectionViewCell& cell, IndexPath ip) override {
        if (auto d = table_.delegate())
            if (auto* row = dynamic_cast<TableViewCell*>(&cell)) d->didEndDisplaying(table_, *row, ip);
    }
    bool shouldSelectItemAt(CollectionView&, IndexPath ip) override {
        auto d = table_.delegate();
        // A missing delegate means yes, matching the default in TableViewDelegate. The focus
        // questions below follow the same rule.
        return !d || d->shouldSelectRowAt(table_, ip);
    }
    void didSelectItemAt(CollectionView&, IndexPath ip) override {
        if (auto d = table_.delegate()) d->didSelectRowAt(table_, ip);
    }
    void didDeselectItemAt(CollectionView&, IndexPath ip) override {
        if (auto d = table_.delegate()) d->didDeselectRowAt(table_, ip);
    }
    bool canFocusItemAt(CollectionView&, IndexPath ip) override {
        auto d = table_.delegate();
        return !d || d->canFocusRowAt(table_, ip);
    }
    bool shouldUpdateFocusIn(CollectionView&, const CollectionViewFocusUpdateContext& c) override {
        auto d = table_.delegate();
        return !d || d->shouldUpdateFocusIn(table_, c);
    }
    void didUpdateFocusIn(CollectionView&, const CollectionViewFocusUpdateContext& c,
                          FocusAnimationCoordinator& coordinator) override {
        if (auto d = table_.delegate()) d->didUpdateFocusIn(table_, c, coordinator);
    }
    std::optional<IndexPath> indexPathForPreferredFocusedView(CollectionView&) override {
        auto d = table_.delegate();
        return d ? d->indexPathForPreferredFocusedView(table_) : std::nullopt;
    }
    void didScroll(ScrollView&) override {
        if (auto d = table_.delegate()) d->didScroll(table_);
    }
    // The target is passed on by reference, so a delegate that changes it changes the caller's
    // value too.
    void willEndDragging(ScrollView&, Point velocity, Point& target) override {
        if (auto d = table_.delegate()) d->willEndDragging(table_, velocity, target);
    }
    // The width is always the table's own, which keeps the layout to one column. The height is the
    // delegate's answer or rowHeight: an 800 wide table with no answer gives 800 by 66 by default.
    std::optional<Size> sizeForItemAt(CollectionView&, CollectionViewLayout&, IndexPath ip) override {
        auto d = table_.delegate();
        const auto height = d ? d->heightForRowAt(table_, ip) : std::nullopt;
        return Size{table_.bounds().width(), height.value_or(table_.rowHeight())};
    }
    // Works like the row size but falls back to sectionHeaderHeight, which starts at 0, so headers
    // take no height until the delegate or the setter supplies one.
    std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, int section) override {
        auto d = table_.delegate();
        const auto height = d ? d->heightForHeaderInSection(table_, section) : std::nullopt;
        return Size{table_.bounds().width(), height.value_or(table_.sectionHeaderHeight())};
    }

private:
    // A plain reference, because the table owns the adapter through adapter_ and a shared pointer
    // back would form a cycle.
    TableView& table_;
};

namespace {
// With both spacings at zero, each row starts exactly where the one above it ends.
std::shared_ptr<CollectionViewFlowLayout> listLayout() {
    auto layout = make<CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    return layout;
}
}  // namespace

TableView::TableView(Rect frame, Style style) : CollectionView(frame, listLayout()), style_(style) {}

void TableView::setUp() {
    CollectionView::setUp();
    setPreparesCellsAhead(false);
    adapter_ = std::make_shared<Adapter>(*this);
    // The qualified calls are needed because the table's own setters hide these and take the table
    // protocols. Unqualified, they would not accept the adapter.
    CollectionView::setDataSource(adapter_);
    CollectionView::setDelegate(adapter_);
}

// Reloads because the section counts, row counts and cells all come from the data source. The
// table keeps a weak pointer, so the caller must keep the object alive.
void TableView::setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource) {
    detail::requireMainThread("ui::TableView::setDataSource");
    tableDataSource_ = dataSource;
    reloadData();
}

// Row and header heights may come from the delegate, so a layout built from the previous one's
// answers is stale.
void TableView::setDelegate(const std::weak_ptr<TableViewDelegate>& delegate) {
    detail::requireMainThread("ui::TableView::setDelegate");
    tableDelegate_ = delegate;
    layoutDidInvalidate();
}

// Affects the rows for which the delegate gives no height; its own answers still win.
void TableView::setRowHeight(double height) {
    detail::requireMainThread("ui::TableView::setRowHeight");
    rowHeight_ = height;
    layoutDidInvalidate();
}

void TableView::setSectionHeaderHeight(double height) {
    detail::requireMainThread("ui::TableView::setSectionHeaderHeight");
    sectionHeaderHeight_ = height;
    layoutDidInvalidate();
}

// The lambda owns the factory and widens its result to the base cell pointer used by the
// collection view.
void TableView::registerCell(TableCellFactory factory, const std::string& reuseIdentifier) {
    CollectionView::registerCell(
        [factory = std::move(factory)]() -> std::shared_ptr<CollectionViewCell> { return factory(); }, reuseIdentifier);
}

// Gives null if the dequeued cell is not a TableViewCell, for instance one registered under this
// identifier through the base class.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath) {
    return std::dynamic_pointer_cast<TableViewCell>(dequeueCell(reuseIdentifier, indexPath));
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath indexPath) const {
    return std::dynamic_pointer_cast<TableViewCell>(cellForItem(indexPath));
}

std::optional<Rect> TableView::rectForRow(IndexPath indexPath) {
    auto a = layoutAttributesForItem(indexPath);
    return a ? std::optional<Rect>(a->frame) : std::nullopt;
}

namespace {
// The none case leaves the switch to share the final return, which also gives values outside the
// enum a defined result.
unsigned toScrollPosition(TableScrollPosition p) {
    switch (p) {
        case TableScrollPosition::top:
            return ScrollPosition::top;
        case TableScrollPosition::middle:
            return ScrollPosition::centeredVertically;
        case TableScrollPosition::bottom:
            return ScrollPosition::bottom;
        case TableScrollPosition::none:
            break;
    }
    return ScrollPosition::none;
}
}  // namespace

void TableView::scrollToRow(IndexPath indexPath, TableScrollPosition position, bool animated) {
    scrollToItem(indexPath, toScrollPosition(position), animated);
}

void TableView::selectRow(std::optional<IndexPath> indexPath, bool animated, TableScrollPosition position) {
    selectItem(indexPath, animated, toScrollPosition(position));
}

// Reports the first entry if several rows are selected.
std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    auto selected = indexPathsForSelectedItems();
    if (selected.empty()) return std::nullopt;
    return selected.front();
}

}  // namespace ui
