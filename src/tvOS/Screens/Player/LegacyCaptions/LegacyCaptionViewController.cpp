#include "tvOS/Screens/Player/LegacyCaptions/LegacyCaptionViewController.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Text.h"

namespace orvio {

LegacyCaptionViewController::LegacyCaptionViewController() : legacyCaptionText_(ui::make<ui::Label>()) {}

void LegacyCaptionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setIsAccessibilityElement(false);
    view()->setBackgroundColor(std::nullopt);
    legacyCaptionText_->setBackgroundColor(ui::Color::grey(0.0, 0.6));
    legacyCaptionText_->setTextAlignment(ui::TextAlignment::center);
    legacyCaptionText_->setFont(ui::Font::system(48));
    legacyCaptionText_->setNumberOfLines(0);
    legacyCaptionText_->setIsAccessibilityElement(false);
    view()->addSubview(legacyCaptionText_);
    legacyCaptionText_->setFrame(view()->bounds());
}

void LegacyCaptionViewController::setLecacyCaptionText(const std::optional<std::string>& caption) {
    legacyCaptionText_->setText(caption);
}

}  // namespace orvio
