#pragma once
// The design system's label: its plain text shown in a named text style at the size its content-size category
// calls for. Nothing is built when an input is set: writing the text, text colour, style name or language marks
// the label stale, and the next read of `attributedText()` (intrinsic size included) builds the styled text with
// the alignment and category of that moment and hands it to the label underneath. A change of alignment, font or
// category alone does not rebuild. Writes of attributed text are ignored.
//
//   label->setText("Hello"); label->setVelTextStyleName(VELTextStyleName::body);
//   label->attributedText();   // built now
//
// Set the colour through this class (`setTextColor` here marks the label stale; the base label's does not).
#include <optional>
#include <string>

#include "design-system/JEXFontLoader/Language.h"
#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "ui/graphics/AttributedString.h"
#include "ui/toolkit/Label.h"

namespace design {

class VELTextStyledLabel : public ui::Label {
public:
    explicit VELTextStyledLabel(ui::Rect frame = {});
    std::string typeName() const override { return "VELTextStyledLabel"; }

    void setText(std::optional<std::string> text) override;
    void setTextColor(ui::Color color);

    const std::optional<VELTextStyleName>& velTextStyleName() const { return styleName_; }
    void setVelTextStyleName(std::optional<VELTextStyleName> name);
    const Language& language() const { return language_; }
    void setLanguage(Language language);

    bool attributedTextUpToDate() const { return upToDate_; }

    /// The styled text, rebuilt first when stale; none while there is no style name or no text (the label stays
    /// stale), and none when neither style table has the style.
    std::optional<ui::AttributedString> attributedText() const override;
    /// Ignored: the label's text and styled text stay as they were.
    void setAttributedText(std::optional<ui::AttributedString> text) override;

    ui::Size intrinsicContentSize() const override;

    /// The current text styled from the JSON font table for the label's own category, style name, colour and
    /// language (word wrapping, maximum line height, no alignment). Empty without a style name or for a style the
    /// table lacks.
    ui::AttributedString attrString() const;
    /// The same for an explicit category, style, colour and language; the text is always the label's.
    ui::AttributedString attrStr(ui::ContentSizeCategory category, VELTextStyleName style, const ui::Color& color,
                                 const std::optional<Language>& language) const;

private:
    std::optional<VELTextStyleName> styleName_;
    Language language_ = Language::english();
    mutable bool upToDate_ = false;
};

}  // namespace design
