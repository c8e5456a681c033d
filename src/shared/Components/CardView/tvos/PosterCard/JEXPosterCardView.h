#pragma once
// The portrait poster card of the rails: a 2:3 picture that takes the system's focus effect, and a title that stays
// transparent until the card is focused, then fades in 32 points lower below the picture. Filled from any card view
// model (labels, image and spoken label only). The card contract's other views (overlay, status, subtitle) exist
// but are never shown. Make it with `ui::make<JEXPosterCardView>()`.
#include <memory>
#include <optional>
#include <string>

#include "shared/Components/CardView/JEXCardViewTVProtocol.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXPosterCardView : public ui::View, public JEXCardViewTVProtocol {
public:
    explicit JEXPosterCardView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXPosterCardView"; }

    ui::View& cardView() override { return *this; }

    /// Image, labels, then the spoken label.
    void configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) override;
    /// No picture (a load still running is cancelled) and no title text; the title's alpha and offset stay.
    void clearCard() override;
    /// Gained: the title fades in and moves 32 points down; lost: it fades out and returns.
    void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) override;
    /// The title as the card's text: the titled artwork shows it even while the title line is transparent.
    void describeContent(ui::DescribeInfo& info) const override;

private:
    void configureCommonUI();
};

}  // namespace orvio
