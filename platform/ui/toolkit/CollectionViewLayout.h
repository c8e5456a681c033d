#pragma once
// Collection view layouts: the attributes of one element (a cell or a supplementary view), the layout interface a
// collection view asks, and the flow layout.
//
// Flow layout frames, exactly. Vertical: per section, the header (full width, its reference height) first, then the
// section inset's top; lines fill left to right inside the insets with exactly the minimum inter-item spacing
// (left-aligned; an item that does not fit starts the next line, and an item always fits on an empty line); the
// line is as tall as its tallest item and items are centred across it; lines are separated by the minimum line
// spacing; then the inset's bottom and the footer (full width, its reference height). Horizontal swaps the axes:
// headers are full height with their reference width, items fill columns top to bottom (a rail is one row).
// The content size is the collection view's width (vertical) or height (horizontal) by the sum of the sections.
// The delegate's answers (size per item, inset, spacings and reference sizes per section) win over the layout's
// properties.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Object.h"

namespace ui {

class CollectionView;

/// The element kinds of the flow layout's supplementary views.
inline constexpr const char* kElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
    enum class Category { cell, supplementaryView };
    Category category = Category::cell;
    /// Empty for cells.
    std::string elementKind;
    IndexPath indexPath;
    Rect frame;
    friend bool operator==(const CollectionViewLayoutAttributes&, const CollectionViewLayoutAttributes&) = default;
};

class CollectionViewLayout : public Object {
public:
    /// The collection view using this layout (null when none).
    CollectionView* collectionView() const { return collectionView_; }

    /// Computes the layout from the collection view's cached counts and bounds; runs before any query after an
    /// invalidation.
    virtual void prepare() {}
    virtual Size collectionViewContentSize() const = 0;
    /// The elements whose frames intersect `rect` (content coordinates), section by section: header, items in
    /// order, footer.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(Rect rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(IndexPath indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, IndexPath indexPath) const {
        (void)kind;
        (void)indexPath;
        return std::nullopt;
    }
    /// Whether new bounds need a new layout (default: when the size changes).
    virtual bool shouldInvalidateLayout(Rect newBounds) const;
    /// Asks the collection view to prepare the layout again before its next use.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
    Size preparedSize_{-1, -1};
};

enum class ScrollDirection { vertical, horizontal };

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection d);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double v);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double v);
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s);
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets i);
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size s);
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size s);

    void prepare() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(Rect rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(IndexPath indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, IndexPath indexPath) const override;

private:
    struct Section {
        Rect extent;  // header to footer
        std::optional<Rect> header;
        std::optional<Rect> footer;
        std::vector<Rect> items;
        /// Per line (column when horizontal): the index of its first item and its extent along the scroll axis.
        std::vector<int> lineStarts;
        std::vector<std::pair<double, double>> lineExtents;
    };
    ScrollDirection direction_ = ScrollDirection::vertical;
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    Size itemSize_{50, 50};
    EdgeInsets sectionInset_;
    Size headerSize_;
    Size footerSize_;
    std::vector<Section> sections_;
    Size contentSize_;
};

}  // namespace ui
