/*
 * Shows a status as styled text on a filled background, with the label pinned 10 points inside
 * each edge and the intrinsic size grown to match.
 */
#include "tvOS/Components/StatusTag/JEXStatusTagView.h"

#include <algorithm>

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {
constexpr double statusTagInset = 10;
}

JEXStatusTagView::JEXStatusTagView(ui::Rect frame)
    : ui::View(frame), titleLabel_(ui::make<design::VELTextStyledLabel>()) {}

void JEXStatusTagView::setUp() {
    ui::View::setUp();
    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [](ui::constraints::ConstraintMaker& m) {
        m.top().leading().bottom().trailing().equalToSuperview().inset(statusTagInset);
    });
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    setBackgroundColor(orvioOrvioPrimary());
}

void JEXStatusTagView::refreshStatus(const std::optional<JEXStatusTheme>& item) {
    if (item) {
        orvioText(*titleLabel_, item->textStyle());
        setBackgroundColor(item->backgroundColor());
    }
    // Set outside the branch, so the trait is restored even when the tag is being hidden.
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    setHidden(!item);
    // A new text can change the size, so layout has to ask for it again.
    invalidateIntrinsicContentSize();
}

ui::Size JEXStatusTagView::intrinsicContentSize() const {
    const auto label = titleLabel_->intrinsicContentSize();
    // A negative label dimension counts as 0, so the tag measures at least 20 by 20.
    return {std::max(label.width, 0.0) + 2 * statusTagInset, std::max(label.height, 0.0) + 2 * statusTagInset};
}

}  // namespace orvio
