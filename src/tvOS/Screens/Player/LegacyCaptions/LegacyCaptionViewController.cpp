#include "tvOS/Screens/Player/LegacyCaptions/LegacyCaptionViewController.h"

#include <limits>

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

constexpr double kCaptionFontSize = 48;

}  // namespace

LegacyCaptionViewController::LegacyCaptionViewController()
    : legacyCaptionText_(ui::make<design::VELTextStyledLabel>()) {}

void LegacyCaptionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setIsAccessibilityElement(false);
    view()->setBackgroundColor(std::nullopt);
    view()->layer().setBorderColor(std::nullopt);
    legacyCaptionText_->setBackgroundColor(ui::Color::grey(0.0, 0.6));
    legacyCaptionText_->setTextAlignment(ui::TextAlignment::center);
    legacyCaptionText_->setFont(design::JEXFontLoader::font(design::JEXFontName::sansRegular, kCaptionFontSize)
                                    .value_or(ui::Font::system(kCaptionFontSize)));
    legacyCaptionText_->setNumberOfLines(0);
    // Lines break only at the cue's own line feeds: without this, a label of several lines wraps its next text at
    // the width its last one took, and a live cue that grows by a word would wrap at its predecessor's width.
    legacyCaptionText_->setPreferredMaxLayoutWidth(std::numeric_limits<double>::infinity());
    legacyCaptionText_->setIsAccessibilityElement(false);
    legacyCaptionText_->setHidden(!legacyCaptionText_->text() || legacyCaptionText_->text()->empty());
    view()->addSubview(legacyCaptionText_);
    // No width or height: the label takes the size of its text, and its black background hugs the text.
    ui::constraints::make(*legacyCaptionText_,
                          [](ui::constraints::ConstraintMaker& m) { m.centerX().centerY().equalToSuperview(); });
}

void LegacyCaptionViewController::setLecacyCaptionText(const std::optional<std::string>& caption) {
    legacyCaptionText_->setText(caption);
    legacyCaptionText_->setHidden(!caption || caption->empty());
}

}  // namespace orvio
