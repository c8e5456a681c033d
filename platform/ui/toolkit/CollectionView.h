#pragma once
// The collection view: a scroll view that shows the items of a data source as cells placed by a layout.
//
// Reuse: cells and supplementary views are registered per reuse identifier with a factory; `dequeueCell` hands out
// a pooled one after `prepareForReuse`, or a new one; an unregistered identifier is a misuse.
//
// The display pass (in `layoutSubviews`, and at once after every scroll): counts are asked and cached until the
// next reload; cells whose frames no longer intersect the visible bounds get `didEndDisplaying` and go back to the
// pool; then cells are made for items whose frames intersect the visible bounds and are not shown yet
// (`cellForItemAt`, then `willDisplay`), so that a scroll reuses the cells it hides. Supplementary views follow the
// same rules. `reloadData` ends every displayed element's display and schedules a pass.
//
// Prepared cells: the data source is asked only for the cells displayed, unless the collection view prepares cells
// ahead (`setPreparesCellsAhead`, for a page read past the screen by the terminal's drawing). One that does, whose
// content runs past its bounds up or down, also makes cells (and, when asked, headers and footers) for the items
// within one bounds' height (or as many as it is asked for) above and below them (`cellForItemAt` only), hidden (so
// they are not drawn, described or focused); the collection views inside them make their cells for their bounds the
// same way. An item that comes into view is asked for again, its prepared cell back in the pool: a cell is displayed as
// its data source has it then (leaving the view, a cell ends its display as before). Reloads put prepared cells back in
// the pool with no delegate call. `visibleCells` and `cellForItem` are the displayed ones.
//
// Focus: a cell can take focus when the delegate's `canFocusItemAt` allows it. The collection's preferred focus is
// the delegate's `indexPathForPreferredFocusedView`, then the last focused index path (when it remembers it), then
// its first visible focusable cell. A directional move from inside looks among all items by layout frame (not only
// the visible cells), scrolls to the one found (the display pass makes its cell) and focuses it; an item that
// cannot take focus itself (a rail in a column of rails) is scrolled into view and focus goes to the best
// focusable view inside its cell. Focus entering from outside returns to the remembered index path when the
// collection remembers it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/ScrollView.h"

namespace ui {

class CollectionView;

struct CollectionViewFocusUpdateContext {
    FocusUpdateContext focus;
    /// The index paths of the cells (in this collection) that held and take focus, when they are cells of it.
    std::optional<IndexPath> previouslyFocusedIndexPath;
    std::optional<IndexPath> nextFocusedIndexPath;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    /// Usually a dequeued cell; cells are often configured in `willDisplay`.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView&, IndexPath indexPath) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView&,
                                                                                const std::string& kind,
                                                                                IndexPath indexPath) {
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
};

/// The delegate, including the flow layout's questions: an answer (a value) wins over the layout's property.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void willDisplay(CollectionView&, CollectionViewCell&, IndexPath) {}
    virtual void didEndDisplaying(CollectionView&, CollectionViewCell&, IndexPath) {}
    virtual void willDisplaySupplementaryView(CollectionView&, CollectionReusableView&, const std::string& kind,
                                              IndexPath) {
        (void)kind;
    }
    virtual void didEndDisplayingSupplementaryView(CollectionView&, CollectionReusableView&, const std::string& kind,
                                                   IndexPath) {
        (void)kind;
    }
    virtual bool shouldSelectItemAt(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItemAt(CollectionView&, IndexPath) {}
    virtual void didDeselectItemAt(CollectionView&, IndexPath) {}

    virtual bool canFocusItemAt(CollectionView&, IndexPath) { return true; }
    virtual bool shouldUpdateFocusIn(CollectionView&, const CollectionViewFocusUpdateContext&) { return true; }
    virtual void didUpdateFocusIn(CollectionView&, const CollectionViewFocusUpdateContext&,
                                  FocusAnimationCoordinator&) {}
    virtual std::optional<IndexPath> indexPathForPreferredFocusedView(CollectionView&) { return std::nullopt; }

    virtual std::optional<Size> sizeForItemAt(CollectionView&, CollectionViewLayout&, IndexPath) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAt(CollectionView&, CollectionViewLayout&, int section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAt(CollectionView&, CollectionViewLayout&, int section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAt(CollectionView&, CollectionViewLayout&,
                                                                      int section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, int section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewLayout&, int section) {
        (void)section;
        return std::nullopt;
    }
};

/// Where `scrollToItem` puts the item: one vertical and one horizontal position may be combined; `none` scrolls
/// by the smallest change that shows the item whole.
namespace ScrollPosition {
inline constexpr unsigned none = 0;
inline constexpr unsigned top = 1;
inline constexpr unsigned centeredVertically = 2;
inline constexpr unsigned bottom = 4;
inline constexpr unsigned left = 8;
inline constexpr unsigned centeredHorizontally = 16;
inline constexpr unsigned right = 32;
}  // namespace ScrollPosition

class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    void setUp() override;
    std::string typeName() const override { return "CollectionView"; }

    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<CollectionViewDataSource>& dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    /// Also the scroll view's delegate.
    void setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate);

    // Reuse ---------------------------------------------------------------------------------------------------
    void registerCell(CellFactory factory, const std::string& reuseIdentifier);
    void registerSupplementary(const std::string& kind, SupplementaryFactory factory,
                               const std::string& reuseIdentifier);
    /// A pooled cell after `prepareForReuse`, or a new one; null (and a misuse) for an unregistered identifier.
    std::shared_ptr<CollectionViewCell> dequeueCell(const std::string& reuseIdentifier, IndexPath indexPath);
    std::shared_ptr<CollectionReusableView> dequeueSupplementary(const std::string& kind,
                                                                 const std::string& reuseIdentifier,
                                                                 IndexPath indexPath);

    // Data ----------------------------------------------------------------------------------------------------
    /// Ends every displayed element's display, forgets the cached counts and schedules a display pass.
    void reloadData();
    /// Runs `updates` at once (reloads inside it), then schedules a pass; `completion` runs in the next turn.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    /// Asks the counts of `sections` again and ends the display of their elements; a misuse while the data
    /// source's section count differs from the cached one.
    void reloadSections(const IndexSet& sections);
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    /// The cached counts (asked on first use after a reload).
    int numberOfSections();
    int numberOfItems(int section);

    // Queries -------------------------------------------------------------------------------------------------
    /// The displayed cells in index-path order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    /// The index paths of the prepared cells (made ahead of display, hidden), in order.
    std::vector<IndexPath> indexPathsForPreparedItems() const;
    /// Whether it prepares the cells just past its visible bounds, for a reader of what lies above and below the
    /// screen (off by default: the data source is asked only for the cells displayed). A page whose data source may
    /// be asked for a cell ahead of its display turns it on: the cells `screens` screens above its bounds and as many
    /// below them (a reader of a page scrolled to its end fills its rows with what lies above).
    bool preparesCellsAhead() const { return preparesCellsAhead_; }
    void setPreparesCellsAhead(bool prepares, double screens = 1);
    /// Whether, preparing cells ahead, it prepares the headers and footers there too (off by default). A data source
    /// that turns it on configures each one when asked for it (`viewForSupplementaryElement`), as it does a cell: a
    /// prepared one is never told `willDisplaySupplementaryView`, and holds nothing shown elsewhere meanwhile.
    bool preparesSupplementaryViewsAhead() const { return preparesSupplementaryAhead_; }
    void setPreparesSupplementaryViewsAhead(bool prepares);
    /// Whether it lies in a prepared cell of another collection view: its cells are prepared ones until that cell is
    /// displayed.
    bool awaitsDisplay() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    /// The displayed cell of `indexPath` (null when it is not on screen).
    std::shared_ptr<CollectionViewCell> cellForItem(IndexPath indexPath) const;
    /// The displayed supplementary view of `kind` at `indexPath`.
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, IndexPath indexPath) const;
    /// The supplementary view of `kind` at `indexPath` made ahead of its display (a header just past the bounds),
    /// hidden as a prepared cell is.
    std::shared_ptr<CollectionReusableView> preparedSupplementaryView(const std::string& kind,
                                                                      IndexPath indexPath) const;
    /// Any item whose layout frame contains `point` (content coordinates), on screen or not.
    std::optional<IndexPath> indexPathForItem(Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(IndexPath indexPath);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElement(const std::string& kind,
                                                                                          IndexPath indexPath);

    // Scrolling and selection ---------------------------------------------------------------------------------
    void scrollToItem(IndexPath indexPath, unsigned position, bool animated = false);
    void selectItem(std::optional<IndexPath> indexPath, bool animated, unsigned position);
    void deselectItem(IndexPath indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;

    // Focus ---------------------------------------------------------------------------------------------------
    bool remembersLastFocusedIndexPath() const { return remembersLastFocused_; }
    void setRemembersLastFocusedIndexPath(bool remembers) { remembersLastFocused_ = remembers; }
    /// The index path of the cell that last held focus (or contained it).
    std::optional<IndexPath> lastFocusedIndexPath() const { return lastFocused_; }
    /// Whether the delegate lets `indexPath` take focus.
    bool canFocusItem(IndexPath indexPath);
    /// Select on a focused cell: asks `shouldSelectItemAt`, selects it, then tells `didSelectItemAt`.
    void selectFromRemote(IndexPath indexPath);

    // Overrides -----------------------------------------------------------------------------------------------
    void layoutSubviews() override;
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    bool shouldUpdateFocus(const FocusUpdateContext& context) override;
    void didUpdateFocus(const FocusUpdateContext& context, FocusAnimationCoordinator& coordinator) override;
    std::shared_ptr<View> nextFocusedViewInside(FocusHeading heading, const View& from) override;
    std::shared_ptr<View> redirectFocus(const std::shared_ptr<View>& candidate, const View* from) override;

    /// The layout calls it when it was invalidated.
    void layoutDidInvalidate();
    /// Runs the display pass now (counts, layout, cells).
    void updateVisibleCells();

protected:
    void contentOffsetDidChange() override;
    void adjustedContentInsetDidChange() override { layoutDidInvalidate(); }

private:
    struct SupplementaryKey {
        std::string kind;
        IndexPath indexPath;
        friend auto operator<=>(const SupplementaryKey&, const SupplementaryKey&) = default;
    };
    void ensureCounts();
    void ensureLayout();
    void endDisplay(IndexPath indexPath);
    void endDisplayAll();
    /// The data source's cell for the item `attributes` lay out, set to show it (null, a misuse, when it gives none).
    /// Asked `ahead` of its display, the cells it dequeues meanwhile are prepared ones from the start, so that the
    /// views inside them know it while the data source configures them (`ui::awaitsDisplay`).
    std::shared_ptr<CollectionViewCell> askCell(CollectionViewDataSource& dataSource,
                                                const CollectionViewLayoutAttributes& attributes, bool ahead = false);
    /// Marks a cell or supplementary view dequeued while the data source is asked ahead as a prepared one.
    void markIfAhead(CollectionReusableView& cell) const;
    /// Puts the prepared supplementary views `which` picks back in the pool (never displayed: no delegate call).
    void dropPreparedSupplementary(const std::function<bool(const SupplementaryKey&)>& which);
    /// Puts the prepared cell of `indexPath` back in the pool (it was never displayed: no delegate call).
    void dropPrepared(IndexPath indexPath);
    /// Displays the item of the prepared cell `attributes` lay out: the prepared cell goes back to the pool and the
    /// data source is asked for the cell again (`willDisplay`, the collection views inside it laid out).
    void displayPrepared(CollectionViewDataSource& dataSource, const CollectionViewLayoutAttributes& attributes);
    /// The bounds, and one bounds' height above and below them when the content runs past them up or down.
    Rect preparationBounds() const;
    void recycle(const std::shared_ptr<CollectionReusableView>& view);
    void insertInOrder(const std::shared_ptr<View>& view);
    /// The index path of the displayed cell that is or contains `view`.
    std::optional<IndexPath> indexPathContaining(const View* view) const;
    /// Scrolls `indexPath` into view the way focus does and runs the display pass; its cell, if it could be made.
    std::shared_ptr<CollectionViewCell> revealForFocus(IndexPath indexPath);
    Point offsetFor(Rect frame, unsigned position) const;

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> pool_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> prepared_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> preparedSupplementary_;
    std::optional<std::vector<int>> counts_;
    bool layoutValid_ = false;
    bool inDisplayPass_ = false;
    /// While the data source is asked for a cell made ahead of its display.
    bool askingAhead_ = false;
    std::set<IndexPath> selected_;
    bool remembersLastFocused_ = false;
    bool preparesCellsAhead_ = false;
    bool preparesSupplementaryAhead_ = false;
    double screensPrepared_ = 1;
    std::optional<IndexPath> lastFocused_;
};

}  // namespace ui
