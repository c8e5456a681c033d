#pragma once
// The table view: one column of rows, a collection view underneath (the same reuse, display pass, queries and
// focus rules) with a list layout: each section's header, then its rows, each as wide as the table and as tall as
// the delegate's answer or `rowHeight` (default 66). Cells that cannot take focus (`canFocusRowAt`) are skipped by
// focus; select on a focused row tells the delegate `didSelectRowAt`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/CollectionView.h"

namespace ui {

class TableView;
class Label;

class TableViewCell : public CollectionViewCell {
public:
    enum class AccessoryType { none, disclosureIndicator, checkmark };
    enum class SelectionStyle { none, defaultStyle };
    explicit TableViewCell(Rect frame = {}) : CollectionViewCell(frame) {}
    std::string typeName() const override { return "TableViewCell"; }
    /// The built-in title label (made on first use, in the content view).
    std::shared_ptr<Label> textLabel();
    /// The built-in title label if something made it, without making it.
    const std::shared_ptr<Label>& existingTextLabel() const { return textLabel_; }
    AccessoryType accessoryType = AccessoryType::none;
    SelectionStyle selectionStyle = SelectionStyle::defaultStyle;
    void layoutSubviews() override;

private:
    std::shared_ptr<Label> textLabel_;
};

/// A header or footer the table shows; a plain view the delegate gives is placed inside one.
class TableViewHeaderFooterView : public CollectionReusableView {
public:
    std::string typeName() const override { return "TableViewHeaderFooterView"; }
    void layoutSubviews() override;
};

using TableViewFocusUpdateContext = CollectionViewFocusUpdateContext;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAt(TableView&, IndexPath indexPath) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAt(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) {
        (void)section;
        return nullptr;
    }
    virtual void willDisplay(TableView&, TableViewCell&, IndexPath) {}
    virtual void didEndDisplaying(TableView&, TableViewCell&, IndexPath) {}
    virtual bool shouldSelectRowAt(TableView&, IndexPath) { return true; }
    virtual void didSelectRowAt(TableView&, IndexPath) {}
    virtual void didDeselectRowAt(TableView&, IndexPath) {}
    virtual bool canFocusRowAt(TableView&, IndexPath) { return true; }
    virtual bool shouldUpdateFocusIn(TableView&, const TableViewFocusUpdateContext&) { return true; }
    virtual void didUpdateFocusIn(TableView&, const TableViewFocusUpdateContext&, FocusAnimationCoordinator&) {}
    virtual std::optional<IndexPath> indexPathForPreferredFocusedView(TableView&) { return std::nullopt; }
};

/// Where `scrollToRow` puts the row (`none`: the smallest change that shows it whole).
enum class TableScrollPosition { none, top, middle, bottom };

class TableView : public CollectionView {
public:
    enum class Style { plain, grouped };
    using TableCellFactory = std::function<std::shared_ptr<TableViewCell>()>;

    explicit TableView(Rect frame = {}, Style style = Style::plain);
    void setUp() override;
    std::string typeName() const override { return "TableView"; }
    Style style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return tableDataSource_.lock(); }
    void setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    void setDelegate(const std::weak_ptr<TableViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);

    void registerCell(TableCellFactory factory, const std::string& reuseIdentifier);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);

    int numberOfRows(int section) { return numberOfItems(section); }
    std::shared_ptr<TableViewCell> cellForRow(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForRow(Point point) { return indexPathForItem(point); }
    std::optional<IndexPath> indexPathForRowOfCell(const TableViewCell& cell) const { return indexPathForCell(cell); }
    std::vector<IndexPath> indexPathsForVisibleRows() const { return indexPathsForVisibleItems(); }
    std::optional<Rect> rectForRow(IndexPath indexPath);
    void reloadRows(const std::vector<IndexPath>& indexPaths) { reloadItems(indexPaths); }
    void scrollToRow(IndexPath indexPath, TableScrollPosition position, bool animated = false);
    void selectRow(std::optional<IndexPath> indexPath, bool animated, TableScrollPosition position);
    void deselectRow(IndexPath indexPath, bool animated) { deselectItem(indexPath, animated); }
    std::optional<IndexPath> indexPathForSelectedRow() const;

private:
    class Adapter;
    Style style_;
    double rowHeight_ = 66;
    double sectionHeaderHeight_ = 0;
    std::weak_ptr<TableViewDataSource> tableDataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    std::shared_ptr<Adapter> adapter_;
};

}  // namespace ui
