#pragma once
// The collection cell of the live rails and the Watch Live grid: one live card filling its content view, the card
// its only accessibility element (button trait), emptied on reuse (which also ends its now/next subscription),
// told of every focus change; it speaks the card's label (or its title) when VoiceOver reaches it unfocused.
#include <memory>
#include <string>

#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardView.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXLiveCardCell : public ui::CollectionViewCell {
public:
    /// "JEXLiveCardCell_Id"
    static const std::string& reuseIdentifier();

    explicit JEXLiveCardCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXLiveCardCell"; }

    const std::shared_ptr<JEXLiveCardView>& card() const { return card_; }

    void prepareForReuse() override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void accessibilityElementDidBecomeFocused() override;

private:
    std::shared_ptr<JEXLiveCardView> card_;
};

}  // namespace orvio
