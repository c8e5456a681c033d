/*
 * Pins one label to the view's edges in setUp, then writes or hides it in refreshTitle as a title
 * comes or goes.
 */
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryTitleView.h"

#include "shared/Extensions/AppFonts.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

JEXChannelsCategoryTitleView::JEXChannelsCategoryTitleView(ui::Rect frame)
    : ui::CollectionReusableView(frame), titleLabel_(ui::make<design::VELTextStyledLabel>()) {}

void JEXChannelsCategoryTitleView::setUp() {
    ui::CollectionReusableView::setUp();
    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
}

void JEXChannelsCategoryTitleView::refreshTitle(const std::optional<TextStyleItem>& item) {
    // Without an item the label keeps its old words and is only hidden.
    if (item) orvioText(*titleLabel_, *item);
    titleLabel_->setHidden(!item);
}

void JEXChannelsCategoryTitleView::prepareForReuse() {
    ui::CollectionReusableView::prepareForReuse();
    // Clears the words but leaves the hidden flag to the next refreshTitle call.
    titleLabel_->setText(std::nullopt);
}

}  // namespace orvio
