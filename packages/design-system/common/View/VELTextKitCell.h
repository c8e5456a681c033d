#pragma once
// A cell that shows a picture above a headline and a description without subviews: it lays both texts out itself
// (text model), renders picture and texts into one bitmap when its owner asks (`prepareForDisplay`), and its draw
// pass only shows that bitmap. The styled strings come from two styled labels it never shows (`headlineLarge` and
// `bodyCard`, the JSON-table form). It also estimates the height it needs at a width.
//
// Geometry (points, y down; w = the cell's width): picture (16, 16, w, w × 9/16); headline at (16, 32 + w × 9/16);
// description 16 below the headline's container. Containers are w wide with the platform's line-fragment padding
// of 5 on each side; measuring uses none, so a text can need more lines in the cell than measured and loses the
// lines that do not fit.
//
// Glyphs are drawn as filled boxes, one per visible character at its advance, in the text's colour (the
// headless text model has no glyph outlines).
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Image.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/View.h"

namespace design {

class VELTextKitCell : public ui::View {
public:
    explicit VELTextKitCell(ui::Rect frame = {});
    std::string typeName() const override { return "VELTextKitCell"; }

    /// Every write (also of the same value) lays both texts out again and asks for a redraw; the bitmap stays.
    const std::string& headline() const { return headline_; }
    void setHeadline(std::string headline);
    const std::string& descriptionText() const { return descriptionText_; }
    void setDescriptionText(std::string text);
    const std::optional<ui::Image>& image() const { return image_; }
    void setImage(std::optional<ui::Image> image);

    /// Renders picture and texts into `offlineImage()` from the current content and size; before any text update
    /// no text is drawn.
    void prepareForDisplay();
    const std::optional<ui::Image>& offlineImage() const { return offlineImage_; }

    /// The height the cell needs at `width` for its current texts: both text heights + w × 9/16 + 64.
    double estimateHeight(double width) const;
    /// The height `text` needs at `width`, without line-fragment padding.
    static double textHeight(const ui::AttributedString& text, double width);

    /// The lines placed in each container at the last text update; none before the first.
    const std::optional<ui::TextLayout>& headlineGlyphs() const { return hgr_; }
    const std::optional<ui::TextLayout>& descriptionGlyphs() const { return dgr_; }
    ui::Size headlineContainer() const { return headlineContainer_; }
    ui::Size descriptionContainer() const { return descriptionContainer_; }

    void setFrame(ui::Rect frame) override;
    void setBounds(ui::Rect bounds) override;

    /// The line-fragment padding of the cell's own containers, on each side.
    static constexpr double lineFragmentPadding = 5;

private:
    void setTextViewText();
    void measureContainers();
    static std::optional<ui::TextLayout> placedLines(const ui::AttributedString& text, ui::Size container);

    std::shared_ptr<VELTextStyledLabel> headingLabel_ = std::make_shared<VELTextStyledLabel>();
    std::shared_ptr<VELTextStyledLabel> descriptionLabel_ = std::make_shared<VELTextStyledLabel>();
    ui::AttributedString headlineTextStorage_;
    ui::AttributedString descriptionTextStorage_;
    ui::Size headlineContainer_;
    ui::Size descriptionContainer_;
    std::optional<ui::TextLayout> hgr_;
    std::optional<ui::TextLayout> dgr_;
    std::optional<ui::Image> offlineImage_;
    std::string headline_;
    std::string descriptionText_;
    std::optional<ui::Image> image_;
};

}  // namespace design
