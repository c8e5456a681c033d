#pragma once
// The small badge over a card's image: an optional white icon followed by a short white text in the `utility`
// style, on black at the type's background alpha (or clear when `clearBackground` is set). Its whole content and
// geometry follow `type`: every assignment of `type` or `clearBackground`, equal values included, runs the whole
// refresh (background, icon, constraints, text, accessibility, visibility). The badge sizes itself around its
// content (padding, icon, spacing, text); the card only positions it. It is hidden while the type has neither an
// icon path nor a text (`none`).
//
//   auto badge = JEXRichMediaOverlayView::withType(JEXRichMediaType::small("play/16", "12", "12 episodes"));
#include <memory>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/RichMediaOverlay/JEXRichMediaType.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXRichMediaOverlayView : public ui::View {
public:
    /// An empty clear badge: nothing is laid out until `type` or `clearBackground` is first assigned.
    explicit JEXRichMediaOverlayView(ui::Rect frame = {});
    /// A badge of `type`, laid out once.
    static std::shared_ptr<JEXRichMediaOverlayView> withType(JEXRichMediaType type);
    void setUp() override;
    std::string typeName() const override { return "JEXRichMediaOverlayView"; }

    bool clearBackground() const { return clearBackground_; }
    void setClearBackground(bool clear);
    const JEXRichMediaType& type() const { return type_; }
    void setType(JEXRichMediaType type);

    /// Padding + icon + spacing + text across; padding + text height down.
    ui::Size intrinsicContentSize() const override;

    /// The icon and the text, for hosts' tests.
    const std::shared_ptr<ui::ImageView>& iconView() const { return imageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& primaryLabel() const { return primaryLabel_; }

private:
    void refreshLayout();
    void refreshAccessibility();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<design::VELTextStyledLabel> primaryLabel_;
    bool clearBackground_ = false;
    JEXRichMediaType type_;
};

}  // namespace orvio
