#pragma once
// The band near the bottom of the player screen that shows sidecar caption text: one centred label on a
// translucent black background that hugs the text. Empty until a cue is shown.
#include <memory>
#include <optional>
#include <string>

#include "ui/Label.h"
#include "ui/ViewController.h"

namespace orvio {

class LegacyCaptionViewController : public ui::ViewController {
public:
    LegacyCaptionViewController();
    std::string typeName() const override { return "LegacyCaptionViewController"; }
    void viewDidLoad() override;

    /// The text of the cue shown; none clears it.
    void setLecacyCaptionText(const std::optional<std::string>& caption);
    std::optional<std::string> text() const { return legacyCaptionText_->text(); }

private:
    std::shared_ptr<ui::Label> legacyCaptionText_;
};

}  // namespace orvio
