/*
 * Lays out two styled strings and paints them with a picture into a bitmap. Each content setter
 * goes through setTextViewText(), which refreshes the strings, measures a container for each and
 * then keeps the lines that fit. prepareForDisplay() later draws those kept lines, so it must run
 * after the content is set. Size changes only measure the containers again; the kept lines change
 * with the next content write.
 */
#include "design-system/common/View/VELTextKitCell.h"

#include <limits>

#include "ui/render/ImageRenderer.h"

namespace design {

namespace {

// Stands in wherever the text carries no font, for measuring, placing and drawing alike, so the
// three agree on sizes.
const ui::Font& defaultFont() {
    static const ui::Font font = ui::Font::system(17);
    return font;
}

/// Boxes for the visible characters of the placed lines, starting at `origin` (the container's top left).
void drawText(ui::ImageRenderer& canvas, const ui::AttributedString& text, const ui::TextLayout& lines,
              ui::Point origin) {
    double y = origin.y;
    for (const ui::TextLine& line : lines.lines) {
        // The attributes at the line's first character apply to the whole line.
        const ui::Attributes attributes = text.attributes(line.range.location);
        const ui::Font font = attributes.font.value_or(defaultFont());
        const ui::Color colour = attributes.foregroundColor.value_or(ui::Color::black());
        double x = origin.x + VELTextKitCell::lineFragmentPadding;
        for (const ui::TextGrapheme& grapheme : line.graphemes) {
            if (grapheme.text != " " && grapheme.text != "\t") {
                // The box sits relative to the line's bottom: with a 20 point font and a line
                // height of 24 it starts at 24 - 17 = 7 and is 14 high, ending at 21. Using 80 %
                // of the advance leaves a gap before the next box.
                canvas.fill(
                    {{x, y + line.height - 0.85 * font.pointSize()}, {grapheme.advance * 0.8, 0.7 * font.pointSize()}},
                    colour);
            }
            x += grapheme.advance;
        }
        y += line.height;
    }
}

}  // namespace

VELTextKitCell::VELTextKitCell(ui::Rect frame) : ui::View(frame) {
    headingLabel_->setVelTextStyleName(VELTextStyleName::headlineLarge);
    descriptionLabel_->setVelTextStyleName(VELTextStyleName::bodyCard);
    headlineContainer_ = bounds().size;
    descriptionContainer_ = bounds().size;
}

void VELTextKitCell::setHeadline(std::string headline) {
    headline_ = std::move(headline);
    setTextViewText();
}

void VELTextKitCell::setDescriptionText(std::string text) {
    descriptionText_ = std::move(text);
    setTextViewText();
}

void VELTextKitCell::setImage(std::optional<ui::Image> image) {
    image_ = std::move(image);
    setTextViewText();
}

double VELTextKitCell::textHeight(const ui::AttributedString& text, double width) {
    ui::TextLayoutOptions options;
    // A zero or negative width becomes the smallest positive normal double, so the layout gets a
    // positive limit.
    options.maxWidth = width > 0 ? width : std::numeric_limits<double>::min();
    return ui::TextModel::layout(text, defaultFont(), options).size.height;
}

std::optional<ui::TextLayout> VELTextKitCell::placedLines(const ui::AttributedString& text, ui::Size container) {
    ui::TextLayoutOptions options;
    const double width = container.width - 2 * lineFragmentPadding;
    options.maxWidth = width > 0 ? width : std::numeric_limits<double>::min();
    ui::TextLayout layout = ui::TextModel::layout(text, defaultFont(), options);
    ui::TextLayout placed;
    double used = 0;
    for (const ui::TextLine& line : layout.lines) {
        // Lines are kept whole or dropped. If two 20 point lines were measured (height 40) but
        // padding forces a third, 40 + 20 exceeds 40 and the third is left out. The 1e-9 absorbs
        // rounding in the summed heights, which could otherwise drop a last line that fits
        // exactly.
        if (used + line.height > container.height + 1e-9) {
            placed.truncated = true;
            break;
        }
        used += line.height;
        placed.size.width = std::max(placed.size.width, line.width);
        placed.lines.push_back(line);
    }
    placed.size.height = used;
    return placed;
}

void VELTextKitCell::measureContainers() {
    const double width = bounds().size.width;
    headlineContainer_ = {width, textHeight(headingLabel_->attrString(), width)};
    descriptionContainer_ = {width, textHeight(descriptionLabel_->attrString(), width)};
}

// The order matters: the labels must hold the new text before their styled strings are read, and
// the containers must be measured before lines are placed, since placing cuts at the container's
// height. An image change also comes through here, for the redraw request.
void VELTextKitCell::setTextViewText() {
    headingLabel_->setText(headline_);
    descriptionLabel_->setText(descriptionText_);
    headlineTextStorage_ = headingLabel_->attrString();
    descriptionTextStorage_ = descriptionLabel_->attrString();
    measureContainers();
    hgr_ = placedLines(headlineTextStorage_, headlineContainer_);
    dgr_ = placedLines(descriptionTextStorage_, descriptionContainer_);
    setNeedsDisplay();
}

void VELTextKitCell::setFrame(ui::Rect frame) {
    const ui::Size before = bounds().size;
    ui::View::setFrame(frame);
    // Compares sizes so that a mere move skips the text measuring.
    if (bounds().size != before) measureContainers();
}

void VELTextKitCell::setBounds(ui::Rect bounds) {
    ui::View::setBounds(bounds);
    measureContainers();
}

// The 64 is four gaps of 16: above the picture, below it, between the texts and under the
// description. At width 320 the result is both text heights + 180 + 64.
double VELTextKitCell::estimateHeight(double width) const {
    return textHeight(headingLabel_->attrString(), width) + textHeight(descriptionLabel_->attrString(), width) +
           width * 9.0 / 16.0 + 64;
}

void VELTextKitCell::prepareForDisplay() {
    const ui::Size size = bounds().size;
    auto canvas = ui::ImageRenderer::make(size, 1.0, false);
    if (!canvas) {
        // Without a canvas the earlier bitmap is replaced by an empty image, so stale content is
        // not kept.
        offlineImage_ = ui::Image::empty();
        return;
    }
    const double pictureHeight = size.width * 9.0 / 16.0;
    if (image_) canvas->draw(*image_, {{16, 16}, {size.width, pictureHeight}});
    if (hgr_) drawText(*canvas, headlineTextStorage_, *hgr_, {16, 32 + pictureHeight});
    // For width 320 the picture is 180 high and the headline starts at 212; with a headline
    // container of 40 the description starts at 16 + 40 + 32 + 180 = 268, which is 16 below it.
    if (dgr_)
        drawText(*canvas, descriptionTextStorage_, *dgr_, {16, 16 + headlineContainer_.height + 32 + pictureHeight});
    offlineImage_ = canvas->image();
}

}  // namespace design
