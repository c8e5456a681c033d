#pragma once
// The play button of a hero cell: it carries the link the hero carousel model gives it and, on every focus update,
// shows itself at 1.1 times its size on white while focused, and at its own size on grey otherwise, at once and
// without animation.
#include <optional>
#include <string>

#include "shared/Routing/JEXLink.h"
#include "ui/toolkit/Button.h"

namespace orvio {

class JEXFeatureRailCellButton : public ui::Button {
public:
    JEXFeatureRailCellButton() : ui::Button(ui::ButtonType::custom) {}
    std::string typeName() const override { return "JEXFeatureRailCellButton"; }
    void setUp() override;

    const std::optional<JEXLink>& link() const { return link_; }
    void setLink(std::optional<JEXLink> link) { link_ = std::move(link); }

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

private:
    std::optional<JEXLink> link_;
};

}  // namespace orvio
