#pragma once
// The band near the bottom of the player screen that shows sidecar caption text: one label centred in the band on a
// translucent black background that hugs the text. The band itself draws nothing; the label is hidden while no cue
// is shown, so playback without captions has nothing over the picture.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class LegacyCaptionViewController : public ui::ViewController {
public:
    LegacyCaptionViewController();
    std::string typeName() const override { return "LegacyCaptionViewController"; }
    void viewDidLoad() override;

    /// The text of the cue shown; none (or an empty text) clears it and hides the label.
    void setLecacyCaptionText(const std::optional<std::string>& caption);
    std::optional<std::string> text() const { return legacyCaptionText_->text(); }
    /// The label, for checks of what is drawn.
    const std::shared_ptr<design::VELTextStyledLabel>& captionLabel() const { return legacyCaptionText_; }

private:
    std::shared_ptr<design::VELTextStyledLabel> legacyCaptionText_;
};

}  // namespace orvio
