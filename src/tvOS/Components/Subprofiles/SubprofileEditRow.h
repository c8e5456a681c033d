#pragma once
// The common design of the edit-profile screen's rows (the property row and the picture row): a control with a
// rounded fill, a title at the leading edge and a chevron at the trailing edge, a focused look (white fill at
// 0.85, dark title, focused chevron) only for the exactly focused state and the normal look (clear fill, white
// title) for every other state, redrawn inside the focus animation, and the select press that fires the primary
// action while focused. Per-state overrides are stored only for the exactly focused or normal state.
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"

namespace orvio {

class SubprofileEditRow : public ui::Control {
public:
    static constexpr const char* kNavRightFocused = "navright-focused";
    static constexpr const char* kNavRightNormal = "navright-normal";
    static constexpr double kTextSize = 29;

    explicit SubprofileEditRow(ui::Rect frame = {});
    void setUp() override;

    const std::optional<std::string>& title() const { return title_; }
    /// Stores the title and redraws it for the current state.
    void setTitle(std::optional<std::string> title);

    using ui::Control::setBackgroundColor;
    void setBackgroundColor(std::optional<ui::Color> color, unsigned state);
    void setTitleColor(std::optional<ui::Color> color, unsigned state);

    ui::Color backgroundColorFor(unsigned state) const;
    ui::Color titleColorFor(unsigned state) const;
    /// "navright-focused" for the exactly focused state, else "navright-normal" (none when the asset is missing).
    static std::optional<ui::Image> navRightImageFor(unsigned state);

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void pressesEnded(const ui::Press& press) override;

    const std::shared_ptr<ui::ImageView>& navRightImageOrvio() const { return navRightImageOrvio_; }
    std::optional<ui::Color> fillColor() const;
    std::optional<ui::AttributedString> drawnTitle() const;

protected:
    /// The text in the rows' face and size, in `colour`; none without text.
    static std::optional<ui::AttributedString> rowText(const std::optional<std::string>& text, const ui::Color& colour);
    /// What the focus animation redraws for the state at that moment: fill, title and chevron here.
    virtual void redrawForCurrentState();

    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> navRightImageOrvio_;

private:
    std::optional<ui::Color> preferredFocusedBackgroundColor_;
    std::optional<ui::Color> preferredNormalBackgroundColor_;
    std::optional<ui::Color> preferredFocusedTitleColor_;
    std::optional<ui::Color> preferredNormalTitleColor_;
    std::optional<std::string> title_;
};

}  // namespace orvio
