#pragma once
// The wide landscape card of the carousel rails: an image fading to black at its bottom and, over it, the overlay
// badge in the bottom-left corner, a status tag with a kicker line beside it, the title and subtitle and, for a
// live item, a programme line (time range and a yellow elapsed bar) that follows the item's now/next. The whole
// content lies in the image's focus-effect container, so the system's focus effect carries it; the card itself
// does nothing on focus. Made only by `create()`, which builds the tree and runs the set-up.
//
// Only a `JEXLiveProgrammeCardDataSource` has a programme line; with any other view model it stays hidden. Every
// configuration ends the previous now/next subscription first, and so does `clearCard()`.
#include <memory>
#include <optional>
#include <string>

#include "rx/Cancellable.h"
#include "shared/Components/CardView/JEXCardViewTVProtocol.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXLiveProgrammeCardDataSource.h"
#include "shared/Components/GradientView/JEXGradientView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXCarouselCardView : public ui::View, public JEXCardViewTVProtocol {
public:
    /// A card with its whole tree built and set up.
    static std::shared_ptr<JEXCarouselCardView> create();

    explicit JEXCarouselCardView(ui::Rect frame = {});
    std::string typeName() const override { return "JEXCarouselCardView"; }

    ui::View& cardView() override { return *this; }

    /// Overlay (clear background), status, labels, kicker, image, the programme line (hidden until a now/next
    /// arrives), the spoken label, then the now/next subscription of a live view model.
    void configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) override;
    /// No title, subtitle or picture (a load still running is cancelled), no badge, no status, no now/next
    /// subscription; the kicker and the spoken label stay until the next configuration.
    void clearCard() override;
    /// Nothing: the image's focus effect carries the card's content.
    void updateOnFocusChange(bool, ui::FocusAnimationCoordinator&) override {}

    const std::shared_ptr<design::VELTextStyledLabel>& kickerTitleLabel() const { return kickerTitleLabel_; }
    const std::shared_ptr<ui::View>& imageContainer() const { return imageContainer_; }
    const std::shared_ptr<JEXGradientView>& gradientView() const { return gradientView_; }
    const std::shared_ptr<ui::StackView>& textStackView() const { return textStackView_; }
    const std::shared_ptr<ui::View>& programInfo() const { return programInfo_; }
    /// The programme line's time text and elapsed bar (for hosts' tests).
    const std::shared_ptr<design::VELTextStyledLabel>& nowProgramTime() const { return nowProgramTime_; }
    const std::shared_ptr<JEXProgressBar>& nowProgramProgressBar() const { return nowProgramProgressBar_; }
    bool hasNowNextSubscription() const { return nowNextSubscription_.isActive(); }

private:
    void buildTree();
    void configureCommonUI();
    void configureKickerTitleLabelLeadingMargin(const JEXCardViewDataSource& dataSource);
    void configureNowProgramInfo(const JEXCardViewDataSource& dataSource,
                                 const std::optional<restkit::NowNext>& nownext);
    void configureNowNextSubscriber(const std::shared_ptr<const JEXCardViewDataSource>& dataSource);

    // The tree the layout gives (outlets).
    std::shared_ptr<ui::View> imageContainer_;
    std::shared_ptr<JEXGradientView> gradientView_;
    std::shared_ptr<ui::StackView> textStackView_;
    std::shared_ptr<ui::View> programInfo_;
    // Made in code.
    std::shared_ptr<design::VELTextStyledLabel> kickerTitleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> nowProgramTime_;
    std::shared_ptr<JEXProgressBar> nowProgramProgressBar_;
    rx::Cancellable nowNextSubscription_;
};

}  // namespace orvio
