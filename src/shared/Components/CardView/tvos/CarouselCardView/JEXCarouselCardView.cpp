/*
 * Builds the carousel card's view tree in code and keeps its content in step with one view model
 * at a time. create() makes the views and then arranges them in the image's overlay; configureCard
 * fills them, using the shared steps for the common parts. For a live model it then subscribes to
 * now/next values, and each value runs configureNowProgramInfo again, which refreshes labels,
 * spoken text and programme line. The subscription is the state that links these calls, so it is
 * cancelled before another model is shown and when the card is cleared.
 */
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardView.h"

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "dispatch/Queue.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using CarouselMaker = ui::constraints::ConstraintMaker;

/// The status tag's box: as wide as its label's inset (the label constraint's constant), the label and 8 points
/// after it, so the tag hugs its text with or without the icon.
class JEXCarouselStatusContainer final : public ui::View {
public:
    std::string typeName() const override { return "View"; }
    void bind(std::shared_ptr<design::VELTextStyledLabel> label, std::shared_ptr<ui::Constraint> inset) {
        label_ = std::move(label);
        inset_ = std::move(inset);
    }
    // The inset is read on each call, so the 42 or 8 set by configureStatus counts the next time
    // the size is asked for. A label 100 wide gives 42 + 100 + 8 = 150 with an icon and 8 + 100 +
    // 8 = 116 without. The height of 36 leaves 6 above and below the 24-point icon.
    ui::Size intrinsicContentSize() const override {
        // Until bind has supplied both parts, the plain view's size is used.
        if (!label_ || !inset_) return ui::View::intrinsicContentSize();
        return {inset_->constant() + label_->intrinsicContentSize().width + 8, 36};
    }

private:
    std::shared_ptr<design::VELTextStyledLabel> label_;
    std::shared_ptr<ui::Constraint> inset_;
};

}  // namespace

// The order is fixed: configureCommonUI arranges views that buildTree makes. A card made by the
// constructor alone still has empty parts.
std::shared_ptr<JEXCarouselCardView> JEXCarouselCardView::create() {
    auto card = ui::make<JEXCarouselCardView>();
    card->buildTree();
    card->configureCommonUI();
    return card;
}

JEXCarouselCardView::JEXCarouselCardView(ui::Rect frame)
    : ui::View(frame),
      kickerTitleLabel_(ui::make<design::VELTextStyledLabel>()),
      nowProgramTime_(ui::make<design::VELTextStyledLabel>()),
      nowProgramProgressBar_(ui::make<JEXProgressBar>()) {}

void JEXCarouselCardView::buildTree() {
    // What the card's layout provides: the image filling the card, the status badge (icon, label and the
    // constraint that places the label), the title, subtitle and programme line in one column, the gradient and
    // the badge.
    imageContainer_ = ui::make<ui::View>();
    // Each view is added to its parent before its constraints are made, because equalToSuperview
    // needs a superview to refer to.
    addSubview(imageContainer_);
    ui::constraints::make(*imageContainer_, [](CarouselMaker& m) { m.edges().equalToSuperview(); });
    parts_.imageView = ui::make<ui::ImageView>();
    parts_.imageView->setContentMode(ui::ContentMode::scaleAspectFill);
    imageContainer_->addSubview(parts_.imageView);
    ui::constraints::make(*parts_.imageView, [](CarouselMaker& m) { m.edges().equalToSuperview(); });

    auto statusBox = ui::make<JEXCarouselStatusContainer>();
    parts_.statusContainer = statusBox;
    parts_.statusIcon = ui::make<ui::ImageView>();
    parts_.statusLabel = ui::make<design::VELTextStyledLabel>();
    parts_.statusContainer->addSubview(parts_.statusIcon);
    parts_.statusContainer->addSubview(parts_.statusLabel);
    ui::constraints::make(*parts_.statusIcon, [](CarouselMaker& m) {
        m.width().height().equalTo(24.0);
        m.leading().equalToSuperview().offset(10);
        m.centerY().equalToSuperview();
    });
    // This constraint is kept as a part, unlike the others, because configureStatus later changes
    // its constant. It starts at 8, the value for a tag without an icon.
    parts_.statusLabelConstraint =
        parts_.statusLabel->leadingAnchor().constraintEqualTo(parts_.statusContainer->leadingAnchor(), 8);
    parts_.statusLabelConstraint->setActive(true);
    ui::constraints::make(*parts_.statusLabel, [](CarouselMaker& m) { m.centerY().equalToSuperview(); });
    // The container can only be bound now that both the label and its constraint exist.
    statusBox->bind(parts_.statusLabel, parts_.statusLabelConstraint);
    // The tag has no status to show until configureStatus finds one.
    parts_.statusContainer->setHidden(true);

    parts_.richMediaOverlayView = ui::make<JEXRichMediaOverlayView>();
    parts_.titleLabel = ui::make<design::VELTextStyledLabel>();
    parts_.titleLabel->setNumberOfLines(2);
    parts_.subtitleLabel = ui::make<design::VELTextStyledLabel>();
    gradientView_ = ui::make<JEXGradientView>();
    programInfo_ = ui::make<ui::View>();
    textStackView_ = ui::make<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{parts_.titleLabel, parts_.subtitleLabel, programInfo_});
    textStackView_->setAxis(ui::LayoutAxis::vertical);
    textStackView_->setAlignment(ui::StackView::Alignment::leading);
}

void JEXCarouselCardView::configureCommonUI() {
    textStackView_->setSpacing(12);
    auto overlay = parts_.imageView->overlayContentView();
    overlay->setClipsToBounds(false);

    // The gradient goes in first, so the badge and the texts added after it lie above it.
    overlay->addSubview(gradientView_);
    ui::constraints::make(*gradientView_, [](CarouselMaker& m) { m.edges().equalToSuperview(); });
    gradientView_->setColors(JEXGradientView::blackGradientColorsReversed());
    gradientView_->setDirection(JEXGradientDirection::bottom());

    overlay->addSubview(parts_.richMediaOverlayView);
    ui::constraints::remake(*parts_.richMediaOverlayView, [](CarouselMaker& m) {
        m.leading().equalToSuperview();
        m.bottom().equalToSuperview();
    });

    ui::constraints::make(*programInfo_, [](CarouselMaker& m) { m.height().equalTo(32.0); });
    // Room for the time text and the bar beside it.
    ui::constraints::make(*programInfo_, [](CarouselMaker& m) { m.width().equalTo(400.0); });
    programInfo_->addSubview(nowProgramTime_);
    ui::constraints::make(*nowProgramTime_, [](CarouselMaker& m) {
        m.leading().equalToSuperview();
        m.centerY().equalToSuperview();
    });
    programInfo_->addSubview(nowProgramProgressBar_);
    ui::constraints::make(*nowProgramProgressBar_, [this](CarouselMaker& m) {
        m.leading().equalTo(nowProgramTime_->trailingAnchor()).offset(24);
        m.width().equalTo(192.0);
        m.height().equalTo(8.0);
        m.centerY().equalToSuperview();
    });
    nowProgramProgressBar_->setHidden(true);
    nowProgramTime_->setHidden(true);
    // Half the bar's height of 8, which makes its ends fully round.
    nowProgramProgressBar_->setRadius(4);
    nowProgramProgressBar_->setTrackTintColor(ui::Color::white().withAlpha(0.7));
    nowProgramProgressBar_->setProgressTintColor(orvioStatusYellow());

    overlay->addSubview(textStackView_);
    textStackView_->setDistribution(ui::StackView::Distribution::equalSpacing);
    // The column is pinned 77 above the bottom and only limited at the top, so it grows upwards as
    // lines are added. The trailing offset is negative because the inset runs inwards from the
    // right edge.
    ui::constraints::remake(*textStackView_, [](CarouselMaker& m) {
        m.leading().equalToSuperview().offset(24);
        m.trailing().equalToSuperview().offset(-24);
        m.top().greaterThanOrEqualToSuperview();
        m.bottom().equalToSuperview().offset(-77);
    });

    // The status tag sits on the text column, in the overlay itself, so the kicker beside it is laid out in the
    // same pass.
    overlay->addSubview(parts_.statusContainer);
    // Only the position is set here; width and height come from the container's
    // intrinsicContentSize. Since the tag hangs on the column's top edge, it moves up when the
    // title takes a second line.
    ui::constraints::make(*parts_.statusContainer, [this](CarouselMaker& m) {
        m.leading().equalTo(textStackView_->leadingAnchor());
        m.bottom().equalTo(textStackView_->topAnchor()).offset(-12);
    });

    overlay->addSubview(kickerTitleLabel_);
    // If the font cannot be loaded, the label keeps the one it has.
    if (auto font = design::JEXFontLoader::font(design::JEXFontName::sansBold, 24)) kickerTitleLabel_->setFont(*font);
    kickerTitleLabel_->setTextColor(colorWithHexString("#F2F2F2", 1.0));

    parts_.statusContainer->layer().setCornerRadius(3);
}

void JEXCarouselCardView::configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) {
    // The previous item's now/next must not redraw this one.
    nowNextSubscription_.cancel();
    // Without a model the old subscription is still ended, but the content already shown stays.
    if (!dataSource) return;
    configureRichMediaOverlay(*dataSource, true);
    // The status must come before the kicker, whose placement depends on whether the tag is
    // hidden.
    configureStatus(*dataSource);
    configureLabels(*dataSource);
    configureKickerTitleLabelLeadingMargin(*dataSource);
    configureImage(dataSource);
    // No now/next value has arrived for this model yet, so passing none hides a programme line
    // left by the item before.
    configureNowProgramInfo(*dataSource, std::nullopt);
    configureAccessibility(*dataSource);
    configureNowNextSubscriber(dataSource);
}

void JEXCarouselCardView::configureKickerTitleLabelLeadingMargin(const JEXCardViewDataSource& dataSource) {
    kickerTitleLabel_->setText(dataSource.kickerTitle());
    kickerTitleLabel_->setAccessibilityLabel(kickerTitleLabel_->text());
    const bool statusHidden = parts_.statusContainer->isHidden();
    // The constraints are remade rather than added to, because the leading edge may have been tied
    // to the other view last time. With a tag 116 wide, the kicker starts at 24 + 116 + 16 = 156;
    // without one it lines up with the title at 24. A hidden tag still gives the kicker its top
    // and bottom.
    ui::constraints::remake(*kickerTitleLabel_, [&](CarouselMaker& m) {
        m.top().equalTo(parts_.statusContainer->topAnchor());
        m.bottom().equalTo(parts_.statusContainer->bottomAnchor());
        if (statusHidden) {
            m.leading().equalTo(parts_.titleLabel->leadingAnchor());
        } else {
            m.leading().equalTo(parts_.statusContainer->trailingAnchor()).offset(16);
        }
    });
}

// The now/next value only decides whether the programme line may appear; the time and the progress
// themselves are read from the model.
void JEXCarouselCardView::configureNowProgramInfo(const JEXCardViewDataSource& dataSource,
                                                  const std::optional<restkit::NowNext>& nownext) {
    // Labels and spoken text are set again because the model's answers can change with now/next,
    // for example whether the subtitle gives way to the programme on air.
    configureLabels(dataSource);
    configureAccessibility(dataSource);
    const auto* live = dynamic_cast<const JEXLiveProgrammeCardDataSource*>(&dataSource);
    if (!nownext || !live) {
        programInfo_->setHidden(true);
        return;
    }
    bool shown = false;
    if (const auto time = live->nowTimeText()) {
        orvioText(*nowProgramTime_, *time);
        shown = true;
    }
    nowProgramTime_->setHidden(!shown);
    // The time text decides for the whole line: a model with progress but no time shows neither,
    // since the bar lies inside the hidden line.
    programInfo_->setHidden(!shown);
    if (const auto progress = live->nowProgressPercentage()) {
        nowProgramProgressBar_->setProgress(*progress);
        nowProgramProgressBar_->setHidden(false);
    } else {
        nowProgramProgressBar_->setHidden(true);
    }
}

void JEXCarouselCardView::configureNowNextSubscriber(const std::shared_ptr<const JEXCardViewDataSource>& dataSource) {
    auto live = std::dynamic_pointer_cast<const JEXLiveProgrammeCardDataSource>(dataSource);
    // For any other model there is nothing to follow, and configureCard has already ended the
    // earlier subscription.
    if (!live) return;
    // The card owns the subscription and the subscription owns this closure, so a strong pointer
    // to the card would keep both alive in a cycle. The model is held strongly and lives at least
    // as long as the closure.
    std::weak_ptr<JEXCarouselCardView> weak = self<JEXCarouselCardView>();
    nowNextSubscription_ = live->nowNextPublisher()
                               .receiveOn(dispatch::Queue::main())
                               .sink([weak, live](const std::optional<restkit::NowNext>& value) {
                                   if (auto card = weak.lock()) card->configureNowProgramInfo(*live, value);
                               });
}

// The parts are used without null tests, which relies on the card having been made by create().
void JEXCarouselCardView::clearCard() {
    parts_.titleLabel->setText(std::nullopt);
    parts_.subtitleLabel->setText(std::nullopt);
    // Cancelling comes before the picture is removed, so that the old load cannot fill the emptied
    // card again.
    cancelImageLoad(*parts_.imageView);
    parts_.imageView->setImage(std::nullopt);
    parts_.richMediaOverlayView->setType(JEXRichMediaType::none());
    parts_.statusContainer->setHidden(true);
    // Without this, a later now/next value would write the old item's labels back into the cleared
    // card.
    nowNextSubscription_.cancel();
}

}  // namespace orvio
