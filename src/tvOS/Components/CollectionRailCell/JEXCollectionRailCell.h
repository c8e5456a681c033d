#pragma once
// The main collection view's cell that shows one horizontal rail: an optional heading, an optional title and an
// inner row of cards with a footer area. It draws nothing itself: it embeds a `JEXCollectionRailCell_tvos` content
// view, hands out its parts and offers the refresh operations by which the aggregation controller (and the show
// page's rail containers, which derive from it) fill it.
//
// The cell never takes focus: focus entering it goes to the content view and on to the row of cards. A reused cell
// keeps the previous rail's labels and constants until they are refreshed; `refreshCollectionView` scrolls the row
// back to its start and reloads it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/Config/JEXConfig.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "tvOS/Components/CollectionRailCell/JEXCellRegistration.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell_tvos.h"
#include "ui/graphics/Color.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/FocusEnvironment.h"

namespace orvio {

class JEXCollectionRailCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXCollectionRailCell_Id";

    explicit JEXCollectionRailCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXCollectionRailCell"; }

    std::shared_ptr<const JEXConfig> jexConfig() const { return jexConfig_; }
    void setJexConfig(std::shared_ptr<const JEXConfig> config) { jexConfig_ = std::move(config); }

    // The content view's parts.
    const std::shared_ptr<JEXCollectionRailCell_tvos>& containerView() const { return containerView_; }
    std::shared_ptr<design::VELTextStyledLabel> headingLabel() const;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel() const;
    std::shared_ptr<ui::CollectionView> collectionView() const;
    std::shared_ptr<ui::View> footerContainer() const;
    std::shared_ptr<ui::StackView> headingTitleStackView() const;
    /// The row's height (the constant of the content view's height constraint).
    float collectionViewHeight() const;
    void setCollectionViewHeight(float height);

    /// With an item: the heading shows its text, style and colour; without: the heading is hidden. The gap between
    /// the texts and the row (room for a focused card's badge and growth) shows while the heading or title shows.
    void refreshHeadingLabel(const std::optional<TextStyleItem>& item);
    /// The same for the title.
    void refreshTileLabel(const std::optional<TextStyleItem>& item);
    /// The content view's background: the colour, or clear.
    void refreshBackgroundColour(std::optional<ui::Color> color);
    void refreshMainStackViewTopHeight(float height);
    /// With a coordinator the cell lays itself out again inside the focus animation; without, only the constant.
    void refreshHeadingTitleSpacing(float spacing, ui::FocusAnimationCoordinator* coordinator);
    /// Points the row at its data source and delegate, sets its height, registers the cells, lays it out
    /// horizontally with `itemSpacing` (a delegate's per-section answer wins), scrolls it to its start (inset 90
    /// left, 180 right) and reloads it. The spacer under the title shows only with `needExtraPadding`.
    void refreshCollectionView(std::weak_ptr<ui::CollectionViewDataSource> dataSource,
                               std::weak_ptr<ui::CollectionViewDelegate> delegate, float collectionHeight,
                               double itemSpacing, const std::vector<JEXCellRegistration>& classCells,
                               bool needExtraPadding = false);
    /// The row's index path of the item under the given cell's origin.
    std::optional<ui::IndexPath> indexPathForCardCell(const ui::CollectionViewCell& cell) const;

    bool canBecomeFocused() const override { return false; }
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

private:
    void refreshTitleGap();

    std::shared_ptr<JEXCollectionRailCell_tvos> containerView_;
    std::shared_ptr<const JEXConfig> jexConfig_;
};

}  // namespace orvio
