#pragma once
// The view-all tile at the end of a rail: a ring as wide as the cell, 20 points below its top, with the tile's
// title centred inside it. Focus colours the title and the ring's outline with the source's focused colour and
// grows the cell to 110 %; losing focus gives back the title's own colour, the default outline and the normal
// size. Rails register it under `JEXConfig::viewAllCellId` ("viewAll_Id") and hand it its source through
// `configure` before each display; reuse keeps the last source.
//
//   collection->registerCell([] { return ui::make<JEXRingCell>(); }, JEXRingCell::reuseIdentifier);
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/RingView/JEXRingView.h"
#include "shared/Config/JEXConfig.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "ui/graphics/Color.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

/// What the ring cell shows.
class JEXRingCellDataSource {
public:
    virtual ~JEXRingCellDataSource() = default;
    /// The title; none hides it.
    virtual std::optional<TextStyleItem> primaryTextStyleItem() const = 0;
    /// The title's and the outline's colour while focused.
    virtual ui::Color focusedColor() const = 0;
    /// Points.
    virtual double ringStrokeWidth() const = 0;
    /// The outline's colour when no other is given.
    virtual ui::Color defaultRingStrokeColor() const = 0;
    /// The inside's colour, in every state.
    virtual ui::Color defaultRingFillColor() const = 0;
};

class JEXRingCell : public ui::CollectionViewCell {
public:
    /// The identifier rails register the cell under (the configuration's, not the class name).
    static constexpr const char* reuseIdentifier = JEXConfig::viewAllCellId;

    explicit JEXRingCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXRingCell"; }

    /// Keeps the source and shows it in the cell's current focus state (the scale is left alone).
    void configure(std::shared_ptr<const JEXRingCellDataSource> dataSource);

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    /// An unfocused cell announces its title a second later; a focused one says nothing.
    void accessibilityElementDidBecomeFocused() override;

    /// The inner views (for tests).
    const std::shared_ptr<JEXRingView>& ringView() const { return ringView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }

private:
    void configureCommonUI();
    void refreshTitle(const JEXRingCellDataSource* dataSource, std::optional<ui::Color> textColor);
    void refreshRing(const JEXRingCellDataSource* dataSource, std::optional<ui::Color> ringColor);
    void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator);

    std::shared_ptr<JEXRingView> ringView_;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<const JEXRingCellDataSource> dataSource_;
};

}  // namespace orvio
