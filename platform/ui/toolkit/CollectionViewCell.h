#pragma once
// The views a collection view shows: reusable views (headers, footers) and cells. A cell sits on a content view,
// knows its reuse identifier and, while displayed, its collection view and index path. It can take focus when its
// collection view's delegate allows it (`canFocusItemAt`, default yes); select on a focused cell goes to the
// collection view, which tells its delegate `didSelectItemAt`.
#include <memory>
#include <optional>
#include <string>

#include "ui/toolkit/View.h"

namespace ui {

class CollectionView;

class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(Rect frame = {}) : View(frame) {}
    std::string typeName() const override { return "CollectionReusableView"; }
    /// Runs when the view is taken from the pool for reuse, before it is handed out again.
    virtual void prepareForReuse() {}
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    /// The index path the view shows while displayed.
    const std::optional<IndexPath>& displayedIndexPath() const { return indexPath_; }
    /// A cell made ahead of its display, for an item just past the visible bounds of a collection view that scrolls
    /// up and down: configured (`cellForItemAt`) and laid out, but hidden, with no `willDisplay` until it comes into
    /// view. Collection views inside it make no cells until then. The terminal's drawing reads it.
    bool isPrepared() const { return prepared_; }

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    std::string poolKey_;
    /// Empty for cells.
    std::string elementKind_;
    std::optional<IndexPath> indexPath_;
    bool prepared_ = false;
    /// Whether the cell was hidden by its configuration when it was prepared (it is so again when displayed).
    bool hiddenWhenPrepared_ = false;
};

class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(Rect frame = {}) : CollectionReusableView(frame) {}
    void setUp() override;
    std::string typeName() const override { return "CollectionViewCell"; }

    /// Where the cell's content goes (it follows the cell's size).
    std::shared_ptr<View> contentView() const { return contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    /// The collection view showing the cell (null while pooled).
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    bool canBecomeFocused() const override;
    bool performDefaultSelect() override;
    void layoutSubviews() override;
    void describeContent(DescribeInfo& info) const override;

private:
    friend class CollectionView;
    std::shared_ptr<View> contentView_;
    std::weak_ptr<CollectionView> collectionView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

/// Whether `view` is, or lies in, a cell made ahead of its display (one the data source is still configuring
/// counts from when it was dequeued): what it shows waits for that display, as its pictures do.
bool awaitsDisplay(const View& view);

}  // namespace ui
