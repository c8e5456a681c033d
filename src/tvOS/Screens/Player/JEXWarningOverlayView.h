#pragma once
// The content warning of a classification slate, shown in white (headlineLarge) on a half-transparent black box
// with rounded corners in the lower left of the picture while the slate plays. The view stays installed; only its label
// shows or hides.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXWarningOverlayView : public ui::View {
public:
    static std::shared_ptr<JEXWarningOverlayView> create();
    JEXWarningOverlayView();
    std::string typeName() const override { return "JEXWarningOverlayView"; }

    const std::optional<std::string>& warningOverlayText() const { return warningOverlayText_; }
    /// A text shows the label with it; none empties and hides it.
    void setWarningOverlayText(std::optional<std::string> text);
    const std::shared_ptr<design::VELTextStyledLabel>& warningOverlayLabel() const { return warningOverlayLabel_; }

private:
    std::optional<std::string> warningOverlayText_;
    std::shared_ptr<design::VELTextStyledLabel> warningOverlayLabel_;
};

}  // namespace orvio
