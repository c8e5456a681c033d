/*
 * Turns a label's plain text into styled text by two separate routes. attributedText() is the
 * cached one: setters clear upToDate_, and the next read builds the string, stores it in the base
 * label and sets the flag. attrString() and attrStr() build a fresh string from the font table on
 * each call and touch neither the cache nor the base label's styled text.
 */
#include "design-system/common/View/VELTextStyledLabel.h"

#include "design-system/JEXFontLoader/FontTable.h"
#include "design-system/JEXFontLoader/VELText.h"
#include "design-system/common/View/ContentSizeCategory.h"

namespace design {

VELTextStyledLabel::VELTextStyledLabel(ui::Rect frame) : ui::Label(frame) {}

void VELTextStyledLabel::setText(std::optional<std::string> text) {
    ui::Label::setText(std::move(text));
    upToDate_ = false;
}

void VELTextStyledLabel::setTextColor(ui::Color color) {
    ui::Label::setTextColor(color);
    upToDate_ = false;
}

void VELTextStyledLabel::setVelTextStyleName(std::optional<VELTextStyleName> name) {
    styleName_ = name;
    upToDate_ = false;
}

void VELTextStyledLabel::setLanguage(Language language) {
    language_ = std::move(language);
    upToDate_ = false;
}

// Both early exits for missing input come before the flag is set, so a later read tries again once
// the style and text are there.
std::optional<ui::AttributedString> VELTextStyledLabel::attributedText() const {
    if (upToDate_) return ui::Label::attributedText();
    if (!styleName_) return std::nullopt;
    const auto current = text();
    if (!current) return std::nullopt;
    auto styled = design::attributedString(*current, preferredContentSizeCategory(*this), *styleName_, textColor(),
                                           language_, textAlignment(), ui::LineBreakMode::byTruncatingTail);
    // The label is made and held as a mutable object; reading builds what it shows, as the base label stores it.
    auto* self = const_cast<VELTextStyledLabel*>(this);
    if (styled) {
        // The qualified call is essential: this class's own setAttributedText() discards its
        // argument, so an unqualified call would store nothing.
        self->ui::Label::setAttributedText(std::move(styled));
    } else {
        // A style neither table has: no styled text, and the label shows its plain text.
        self->ui::Label::setText(current);
    }
    // Set for the plain-text fallback too, so a failed style lookup is not repeated until a setter
    // clears the flag.
    upToDate_ = true;
    return ui::Label::attributedText();
}

void VELTextStyledLabel::setAttributedText(std::optional<ui::AttributedString>) {}

// The read is made for its side effect: it refreshes a stale label so that the base measures the
// current styled text.
ui::Size VELTextStyledLabel::intrinsicContentSize() const {
    (void)attributedText();
    return ui::Label::intrinsicContentSize();
}

ui::AttributedString VELTextStyledLabel::attrString() const {
    if (!styleName_) return ui::AttributedString();
    return attrStr(preferredContentSizeCategory(*this), *styleName_, textColor(), language_);
}

ui::AttributedString VELTextStyledLabel::attrStr(ui::ContentSizeCategory category, VELTextStyleName style,
                                                 const ui::Color& color, const std::optional<Language>&) const {
    const auto record = velTextStyle(category, style);
    if (!record) return ui::AttributedString();
    // Missing text counts as an empty string, which gives a zero-length range and an empty result.
    ui::AttributedString styled(text().value_or(""));
    const ui::TextRange range{0, styled.length()};
    styled.addAttribute(ui::AttributeKey::font, record->JEXFont(), range);
    styled.addAttribute(ui::AttributeKey::foregroundColor, color, range);
    // Kerning is added only if the record has a letter spacing; otherwise the attribute stays
    // absent.
    if (record->attributes.letterSpacing) {
        styled.addAttribute(ui::AttributeKey::kern, *record->attributes.letterSpacing, range);
    }
    ui::ParagraphStyle paragraph;
    paragraph.maximumLineHeight = record->attributes.lineHeight;
    paragraph.lineBreakMode = ui::LineBreakMode::byWordWrapping;
    styled.addAttribute(ui::AttributeKey::paragraphStyle, paragraph, range);
    return styled;
}

}  // namespace design
