#pragma once
// The who's-watching picker's text button: a profile entry's name button and the creation entry's create button.
// It draws its title over a rounded pill with three looks, chosen by the whole control state: exactly focused and
// selected (near-white pill, dark title), exactly selected (grey pill, dark title), anything else (no pill, grey
// title). The picker marks as selected the entry that has, or last had, focus; focus changes redraw inside the
// focus animation, selection changes at once. A select press while focused fires the primary action.
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Label.h"

namespace orvio {

class SubprofileSelectButton : public ui::Control {
public:
    /// Titles longer than this many characters are drawn shortened, followed by "...".
    static constexpr long long kMaxTitleLength = 28;

    explicit SubprofileSelectButton(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "SubprofileSelectButton"; }

    const std::optional<std::string>& title() const { return title_; }
    /// Stores the whole title and redraws it for the current state.
    void setTitle(std::optional<std::string> title);
    /// Redraws at once (not animated) for the new state.
    void setSelected(bool selected) override;

    using ui::Control::setBackgroundColor;
    /// Stores the pill colour for the exactly focused or exactly normal state (other states store nothing), then
    /// refreshes the pill; none clears the override.
    void setBackgroundColor(std::optional<ui::Color> color, unsigned state);
    /// The same for the title colour.
    void setTitleColor(std::optional<ui::Color> color, unsigned state);

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void pressesEnded(const ui::Press& press) override;

    /// The pill's colour and the drawn title as they are now.
    std::optional<ui::Color> pillColor() const;
    std::optional<ui::AttributedString> drawnTitle() const;
    /// The looks of a state.
    ui::Color backgroundColorFor(unsigned state) const;
    ui::Color titleColorFor(unsigned state) const;

private:
    std::optional<ui::AttributedString> attributedTextFor(unsigned state) const;
    void refreshLook();

    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::optional<ui::Color> preferredFocusedBackgroundColor_;
    std::optional<ui::Color> preferredNormalBackgroundColor_;
    std::optional<ui::Color> preferredFocusedTitleColor_;
    std::optional<ui::Color> preferredNormalTitleColor_;
    std::optional<std::string> title_;
};

}  // namespace orvio
