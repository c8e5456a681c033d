/*
 * Computes where the headers, items and footers of a collection view go, and answers queries from
 * the result. A changed property or view size makes the layout stale; `prepare` then reads the
 * counts, bounds and delegate answers and caches the frames per section. The queries read that
 * cache alone, so they reflect what the last `prepare` saw and find no elements before the first
 * one. One pass serves both scroll directions by working along a main axis (the scroll) and a
 * cross axis.
 */
#include "ui/toolkit/CollectionViewLayout.h"

#include <algorithm>

#include "ui/toolkit/CollectionView.h"

namespace ui {

// Scrolling moves the origin of the bounds and leaves their size, so the cached frames survive it.
bool CollectionViewLayout::shouldInvalidateLayout(Rect newBounds) const {
    return newBounds.size != preparedSize_;
}

void CollectionViewLayout::invalidateLayout() {
    // No real size equals this mark, so `shouldInvalidateLayout` answers yes afterwards even if
    // the bounds stayed the same.
    preparedSize_ = {-1, -1};
    if (collectionView_) collectionView_->layoutDidInvalidate();
}

// Like the setters below, it invalidates even when the value is the one already set. Before the
// layout has a collection view, they just store the value for the first `prepare`.
void CollectionViewFlowLayout::setScrollDirection(ScrollDirection d) {
    direction_ = d;
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(double v) {
    lineSpacing_ = v;
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(double v) {
    interitemSpacing_ = v;
    invalidateLayout();
}
void CollectionViewFlowLayout::setItemSize(Size s) {
    itemSize_ = s;
    invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(EdgeInsets i) {
    sectionInset_ = i;
    invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size s) {
    headerSize_ = s;
    invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(Size s) {
    footerSize_ = s;
    invalidateLayout();
}

namespace {
// Absorbs rounding in the sums of sizes and spacings: 0.1 + 0.2 comes out slightly above 0.3 in
// doubles, and without the tolerance an item that fills its line exactly would wrap.
constexpr double kFitTolerance = 1e-9;
}

void CollectionViewFlowLayout::prepare() {
    // Cleared before the check for a collection view, so that a detached layout ends up empty
    // instead of keeping old frames.
    sections_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    auto delegate = cv->delegate();
    const bool vertical = direction_ == ScrollDirection::vertical;
    const Size bounds = cv->bounds().size;
    // Lines fill the width (height) inside the collection view's content inset, as its margins leave it.
    const EdgeInsets inset = cv->adjustedContentInset();
    // Held at 0 when the insets exceed the bounds. A width of 1000 with 100 on each side leaves
    // 800.
    const double crossExtent =
        std::max(0.0, vertical ? bounds.width - inset.left - inset.right : bounds.height - inset.top - inset.bottom);
    // Points are built as (main, cross) and turned into frames here.
    auto frame = [&](double main, double cross, double mainSize, double crossSize) {
        // With vertical scrolling, main 50, cross 25 and a size of 200 by 300 give the frame {{25,
        // 50}, {300, 200}}.
        return vertical ? Rect{{cross, main}, {crossSize, mainSize}} : Rect{{main, cross}, {mainSize, crossSize}};
    };
    // The main-axis position reached so far. It runs on through the sections, so the order of the
    // additions below is the order on screen.
    double cursor = 0;
    const int sectionCount = cv->numberOfSections();
    sections_.reserve(static_cast<std::size_t>(sectionCount));
    for (int s = 0; s < sectionCount; ++s) {
        Section section;
        const double start = cursor;
        // Takes the delegate's answer, or the layout's own property when there is no delegate or
        // it answers nothing. The lambdas passed in dereference `delegate`, so they may run only
        // behind the null check.
        auto answer = [&](auto&& asked, auto fallback) {
            if (delegate)
                if (auto v = asked()) return *v;
            return fallback;
        };
        const Size header =
            answer([&] { return delegate->referenceSizeForHeaderInSection(*cv, *this, s); }, headerSize_);
        const Size footer =
            answer([&] { return delegate->referenceSizeForFooterInSection(*cv, *this, s); }, footerSize_);
        const EdgeInsets in = answer([&] { return delegate->insetForSectionAt(*cv, *this, s); }, sectionInset_);
        const double lineSpacing =
            answer([&] { return delegate->minimumLineSpacingForSectionAt(*cv, *this, s); }, lineSpacing_);
        const double itemSpacing =
            answer([&] { return delegate->minimumInteritemSpacingForSectionAt(*cv, *this, s); }, interitemSpacing_);

        const double headerMain = vertical ? header.height : header.width;
        // A header without extent gets no frame, so the queries report none for the section.
        if (headerMain > 0) {
            section.header = frame(cursor, 0, headerMain, crossExtent);
            cursor += headerMain;
        }
        const double mainBefore = vertical ? in.top : in.left;
        const double mainAfter = vertical ? in.bottom : in.right;
        const double crossBefore = vertical ? in.left : in.top;
        const double crossAfter = vertical ? in.right : in.bottom;
        // Can be negative when the section's insets are too wide. The line breaking below copes,
        // as it puts an item on an empty line without asking whether it fits.
        const double available = crossExtent - crossBefore - crossAfter;
        cursor += mainBefore;

        const int count = cv->numberOfItems(s);
        section.items.resize(static_cast<std::size_t>(std::max(0, count)));
        // Collected before any line is laid out: breaking a line, centring its items and testing
        // the last line all read the sizes, and the delegate is asked once per item.
        std::vector<Size> sizes(section.items.size());
        for (int i = 0; i < count; ++i)
            sizes[static_cast<std::size_t>(i)] = answer(
                [&] {
                    return delegate->sizeForItemAt(*cv, *this, IndexPath{s, i});
                },
                itemSize_);
        int lineStart = 0;
        double used = 0;  // cross extent of the line so far
        // A full line spreads its items over the line, its first and last at the edges, as the platform's flow
        // layout does: a line the next item did not fit, and the section's last line when one more item the size
        // of its last would not fit either (so it lines up with the lines above). A last line with room to spare
        // keeps the minimum spacing.
        auto flush = [&](int end, bool full) {
            // Nothing is waiting, as in a section without items; no line is recorded and no
            // spacing added.
            if (end <= lineStart) return;
            // Added before each line but the section's first, so no spacing trails the last line.
            if (!section.lineStarts.empty()) cursor += lineSpacing;
            double lineMain = 0;
            for (int i = lineStart; i < end; ++i) {
                const Size sz = sizes[static_cast<std::size_t>(i)];
                lineMain = std::max(lineMain, vertical ? sz.height : sz.width);
            }
            double spacing = itemSpacing;
            // `used` already counts the minimum gaps, so just the remainder is shared out. Two
            // items of 300 with a gap of 50 use 650 of 950; the 300 left make the gap 350. A lone
            // item has no gap to widen and stays at the start.
            if (full && end - lineStart > 1) spacing += std::max(0.0, available - used) / (end - lineStart - 1);
            double cross = crossBefore;
            for (int i = lineStart; i < end; ++i) {
                const Size sz = sizes[static_cast<std::size_t>(i)];
                const double itemMain = vertical ? sz.height : sz.width;
                const double itemCross = vertical ? sz.width : sz.height;
                // Centres the item in the line: 50 high in a line of 100, it starts 25 further on.
                section.items[static_cast<std::size_t>(i)] =
                    frame(cursor + (lineMain - itemMain) / 2, cross, itemMain, itemCross);
                cross += itemCross + spacing;
            }
            section.lineStarts.push_back(lineStart);
            // Same index as `lineStarts`. The rect query searches these by their ends, so they
            // must stay in order along the scroll axis.
            section.lineExtents.emplace_back(cursor, cursor + lineMain);
            cursor += lineMain;
            lineStart = end;
            used = 0;
        };
        for (int i = 0; i < count; ++i) {
            const Size sz = sizes[static_cast<std::size_t>(i)];
            const double itemCross = vertical ? sz.width : sz.height;
            // `flush` moves `lineStart` to `i` and zeroes `used`, so the item that did not fit is
            // then counted below as the first of a new line, with no spacing before it.
            if (i > lineStart && used + itemSpacing + itemCross > available + kFitTolerance) flush(i, true);
            used += (i > lineStart ? itemSpacing : 0) + itemCross;
        }
        // The check keeps `back()` away from an empty vector when the section has no items.
        const double lastCross = count > lineStart ? (vertical ? sizes.back().width : sizes.back().height) : 0;
        flush(count, used + itemSpacing + lastCross > available + kFitTolerance);
        cursor += mainAfter;

        const double footerMain = vertical ? footer.height : footer.width;
        if (footerMain > 0) {
            section.footer = frame(cursor, 0, footerMain, crossExtent);
            cursor += footerMain;
        }
        section.extent = frame(start, 0, cursor - start, crossExtent);
        sections_.push_back(std::move(section));
    }
    // The cross size is what the content inset left, not the full bounds.
    contentSize_ = vertical ? Size{crossExtent, cursor} : Size{cursor, crossExtent};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElements(Rect rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    const bool vertical = direction_ == ScrollDirection::vertical;
    const double lo = vertical ? rect.minY() : rect.minX();
    const double hi = vertical ? rect.maxY() : rect.maxX();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const double sLo = vertical ? section.extent.minY() : section.extent.minX();
        const double sHi = vertical ? section.extent.maxY() : section.extent.maxX();
        // Sections follow one another along the scroll axis: those ending before the rect are
        // skipped, and the first one starting past it ends the search.
        if (sHi <= lo) continue;
        if (sLo >= hi) break;
        const int si = static_cast<int>(s);
        if (section.header && section.header->intersects(rect))
            out.push_back({CollectionViewLayoutAttributes::Category::supplementaryView,
                           kElementKindSectionHeader,
                           {si, 0},
                           *section.header});
        // Lines are in order along the scroll axis: skip those that end before the rect.
        auto first = std::partition_point(section.lineExtents.begin(), section.lineExtents.end(),
                                          [&](const auto& e) { return e.second <= lo; });
        // `first` is the first line that ends after `lo`; the walk stops at the first line
        // starting at or past `hi`.
        for (auto line = first; line != section.lineExtents.end() && line->first < hi; ++line) {
            const auto l = static_cast<std::size_t>(line - section.lineExtents.begin());
            const int begin = section.lineStarts[l];
            const int end =
                l + 1 < section.lineStarts.size() ? section.lineStarts[l + 1] : static_cast<int>(section.items.size());
            for (int i = begin; i < end; ++i) {
                const Rect& f = section.items[static_cast<std::size_t>(i)];
                // Tested one by one, since an item can be shorter than its line or lie beside the
                // rect on the cross axis.
                if (f.intersects(rect)) out.push_back({CollectionViewLayoutAttributes::Category::cell, {}, {si, i}, f});
            }
        }
        if (section.footer && section.footer->intersects(rect))
            out.push_back({CollectionViewLayoutAttributes::Category::supplementaryView,
                           kElementKindSectionFooter,
                           {si, 0},
                           *section.footer});
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(
    IndexPath indexPath) const {
    // Index paths out of range, negative ones included, get an empty answer instead of reading
    // past the cached vectors.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const auto& items = sections_[static_cast<std::size_t>(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= static_cast<int>(items.size())) return std::nullopt;
    return CollectionViewLayoutAttributes{
        CollectionViewLayoutAttributes::Category::cell, {}, indexPath, items[static_cast<std::size_t>(indexPath.item)]};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size())) return std::nullopt;
    const Section& section = sections_[static_cast<std::size_t>(indexPath.section)];
    // Stays null for an unknown kind. A known kind can still point to an empty optional, hence the
    // two checks below.
    const std::optional<Rect>* r = nullptr;
    if (kind == kElementKindSectionHeader) r = &section.header;
    if (kind == kElementKindSectionFooter) r = &section.footer;
    if (!r || !*r) return std::nullopt;
    // The item part of the path asked for is ignored; the answer carries item 0, as in the rect
    // query.
    return CollectionViewLayoutAttributes{
        CollectionViewLayoutAttributes::Category::supplementaryView, kind, {indexPath.section, 0}, **r};
}

}  // namespace ui
