#pragma once
// The standard television card: a 16:9 image carrying the status badge (above its top-trailing corner), the
// overlay badge (bottom-leading) and the watch-progress bar (along its bottom edge) in the image's focus-effect
// content view, so that they move with the image; below it a stack of two text lines. Focus moves the text stack
// 16 points down and turns both lines `orvioOrvioPrimary`; losing focus gives them back their stored colours
// (white when none was stored).
//
//   auto card = JEXCardViewStandard::create();
//   card->configureCard(model);
#include <memory>
#include <optional>
#include <string>

#include "shared/Components/CardView/JEXCardViewTVProtocol.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXCardViewStandard : public ui::View, public JEXCardViewTVProtocol {
public:
    /// A card with all its views in place.
    static std::shared_ptr<JEXCardViewStandard> create();

    explicit JEXCardViewStandard(ui::Rect frame = {}) : ui::View(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXCardViewStandard"; }

    // JEXCardViewTVProtocol
    ui::View& cardView() override { return *this; }
    std::shared_ptr<JEXProgressBar> progressBar() const override { return progressBar_; }

    /// Overlay badge, status, labels, image, progress, then the spoken label.
    void configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) override;
    /// Removes the picture (and any load still running for it), the three texts and the spoken label, and takes
    /// the card out of the accessibility tree; badges, bar, visibility and colours stay until the next
    /// configuration.
    void clearCard() override;
    void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) override;

    const std::shared_ptr<ui::View>& imageContainer() const { return imageContainer_; }
    const std::shared_ptr<ui::StackView>& textLabelStackView() const { return textLabelStackView_; }
    const std::shared_ptr<ui::Constraint>& imageTextSpacingConstraint() const { return imageTextSpacingConstraint_; }

private:
    void buildHierarchy();
    void configureCommonUI();

    std::shared_ptr<ui::View> imageContainer_;
    std::shared_ptr<ui::StackView> textLabelStackView_;
    std::shared_ptr<JEXProgressBar> progressBar_;
    std::shared_ptr<ui::Constraint> imageTextSpacingConstraint_;
};

}  // namespace orvio
