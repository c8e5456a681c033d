#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"

#include "shared/Protocols/JEXThemeable.h"
#include "ui/ConstraintMaker.h"

namespace orvio {

const std::string& JEXLiveCardCell::reuseIdentifier() {
    static const std::string identifier = "JEXLiveCardCell_Id";
    return identifier;
}

JEXLiveCardCell::JEXLiveCardCell(ui::Rect frame) : ui::CollectionViewCell(frame), card_(ui::make<JEXLiveCardView>()) {}

void JEXLiveCardCell::setUp() {
    ui::CollectionViewCell::setUp();
    contentView()->addSubview(card_);
    ui::constraints::make(*card_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    card_->setDirectionalLayoutMargins({});
    contentView()->setDirectionalLayoutMargins({});
    setDirectionalLayoutMargins({});
    setAccessibilityElements(std::vector<std::shared_ptr<ui::View>>{card_});
    card_->setAccessibilityTraits(ui::AccessibilityTraits::button);
}

void JEXLiveCardCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    card_->clearCard();
}

void JEXLiveCardCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                     ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    card_->updateOnFocusChange(isFocused(), coordinator);
}

void JEXLiveCardCell::accessibilityElementDidBecomeFocused() {
    if (isFocused()) return;
    auto text = card_->accessibilityLabel();
    if (!text) text = card_->title();
    postA11yAnnouncement(text);
}

}  // namespace orvio
