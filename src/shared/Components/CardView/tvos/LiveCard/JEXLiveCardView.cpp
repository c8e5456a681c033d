/*
 * Draws a live channel as a round picture beside a column of text lines. The view tree is built
 * once at set-up; configureCard then draws the model with the record it is given and subscribes to
 * the model's now/next. Each published value reaches receive on the main queue and goes through
 * the same redraw, with the kept view model as the shared state. Focus is handled apart from this:
 * it sets the ring, the enlargement and the two lines shown only while focused. clearCard ends the
 * subscription, drops the model and stops the picture load.
 */
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardView.h"

#include "design-system/common/Assets/VELImageAsset.h"
#include "dispatch/Queue.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using LiveViewEventType = restkit::NowNextContainer::EventType;

/// The channel picture's side and the room between it and the text column.
constexpr double kPictureSide = 216;
constexpr double kRowSpacing = 20;

/// A line of the model's text as the card draws it: wrapped between words where it has lines to wrap to, and
/// ending in an ellipsis where it is cut.
ui::AttributedString endingInEllipsisWhenCut(ui::AttributedString text) {
    // An empty text has no character 0 whose attributes could be read below.
    if (text.length() == 0) return text;
    // Starts from the style of the first character, so its other paragraph settings survive; the
    // result is then laid over the whole text, replacing any different style further along.
    ui::ParagraphStyle style = text.attributes(0).paragraphStyle.value_or(ui::ParagraphStyle{});
    style.lineBreakMode = ui::LineBreakMode::byTruncatingTail;
    text.addAttribute(ui::AttributeKey::paragraphStyle, style, {0, text.length()});
    return text;
}

/// Text set on a line of the card: opaque on the model's background, marquee while focused, the model's
/// alignment.
void liveCardStyleLine(ui::Label& label, const JEXLiveCardViewModel& model) {
    label.setMarqueeEnabled(true);
    label.setOpaque(true);
    label.setBackgroundColor(model.backgroundColor);
    if (model.primaryTextAlignment) label.setTextAlignment(*model.primaryTextAlignment);
}

}  // namespace

// The match is exact, including case and the space after the comma: "true, en-AD" is known, while
// "True" or "true,en-AD" gives none.
std::optional<AudioDescriptionAvailableType> audioDescriptionAvailableTypeFromRaw(std::string_view raw) {
    if (raw == "true") return AudioDescriptionAvailableType::available;
    if (raw == "false") return AudioDescriptionAvailableType::notAvailable;
    if (raw == "true, en-AD") return AudioDescriptionAvailableType::availableEnglish;
    return std::nullopt;
}

// The reverse of audioDescriptionAvailableTypeFromRaw: the text given for each named case parses
// back to that case.
std::string_view toRaw(AudioDescriptionAvailableType type) {
    switch (type) {
        case AudioDescriptionAvailableType::available:
            return "true";
        case AudioDescriptionAvailableType::notAvailable:
            return "false";
        case AudioDescriptionAvailableType::availableEnglish:
            return "true, en-AD";
    }
    // Reached only by a value the switch does not name; the empty text parses back to none.
    return "";
}

// Only makes the subviews. They are arranged and constrained in configureCommonUI, which setUp
// calls.
JEXLiveCardView::JEXLiveCardView(ui::Rect frame)
    : ui::View(frame),
      imageView_(ui::make<ui::ImageView>()),
      imageBorderView_(ui::make<ui::View>()),
      statusLabel_(ui::make<design::VELTextStyledLabel>()),
      titleLabel_(ui::make<ui::Label>()),
      nowTimeLabel_(ui::make<design::VELTextStyledLabel>()),
      nowCaptionImage_(ui::make<ui::ImageView>()),
      nowClassificationImage_(ui::make<ui::ImageView>()),
      programInfoStackView_(ui::make<ui::StackView>()),
      nowProgressView_(ui::make<JEXProgressBar>()),
      upNextLabel_(ui::make<design::VELTextStyledLabel>()),
      streamTitleLabel_(ui::make<ui::Label>()) {}

void JEXLiveCardView::setUp() {
    ui::View::setUp();
    configureCommonUI();
}

void JEXLiveCardView::configureCommonUI() {
    // Hidden until receive finds an off-air programme; configureLabels may fill in its text before
    // that.
    statusLabel_->setHidden(true);
    statusLabel_->setNumberOfLines(1);
    titleLabel_->setNumberOfLines(2);

    auto pictureContainer = ui::make<ui::View>();

    programInfoStackView_->setAxis(ui::LayoutAxis::horizontal);
    programInfoStackView_->setSpacing(14);
    // The badges keep their own sizes beside the taller time text.
    programInfoStackView_->setAlignment(ui::StackView::Alignment::center);

    nowCaptionImage_->setImage(design::VELImageAsset::ClosedCaptions::_24().imageOrNil());
    nowCaptionImage_->setTintColor(colorWithHexString("B3B3B3"));

    // A badge is wider than it is tall: it keeps its proportions inside the square box.
    nowClassificationImage_->setContentMode(ui::ContentMode::scaleAspectFit);
    ui::constraints::make(*nowClassificationImage_, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(24.0);
        m.height().equalTo(24.0);
    });
    ui::constraints::make(*nowCaptionImage_, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(26.0);
        m.height().equalTo(26.0);
    });

    nowTimeLabel_->setNumberOfLines(1);
    nowTimeLabel_->setClipsToBounds(false);

    programInfoStackView_->addArrangedSubview(nowTimeLabel_);
    programInfoStackView_->addArrangedSubview(nowCaptionImage_);
    programInfoStackView_->addArrangedSubview(nowClassificationImage_);

    streamTitleLabel_->setHidden(true);
    upNextLabel_->setHidden(true);
    upNextLabel_->setBaselineAdjustment(ui::BaselineAdjustment::none);
    nowTimeLabel_->setBaselineAdjustment(ui::BaselineAdjustment::none);

    // The list gives the order from top to bottom. The time and its badges form one entry, a row
    // of their own.
    auto textStack = ui::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{
        streamTitleLabel_, statusLabel_, titleLabel_, programInfoStackView_, nowProgressView_, upNextLabel_});
    textStack->setAxis(ui::LayoutAxis::vertical);
    textStack->setAlignment(ui::StackView::Alignment::leading);
    textStack->setSpacing(20);

    ui::constraints::make(*nowProgressView_, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(192.0);
        m.height().equalTo(8.0);
    });
    nowProgressView_->setHidden(true);
    // Half of the bar's 8-point height, which makes its ends round.
    nowProgressView_->setRadius(4);

    auto row = ui::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{pictureContainer, textStack});
    row->setAxis(ui::LayoutAxis::horizontal);
    row->setAlignment(ui::StackView::Alignment::center);
    row->setSpacing(kRowSpacing);
    addSubview(row);
    ui::constraints::make(*row, [](ui::constraints::ConstraintMaker& m) { m.size().equalToSuperview(); });

    ui::constraints::make(*pictureContainer, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(kPictureSide);
        m.height().equalTo(kPictureSide);
    });
    // No line is wider than the text column (layoutSubviews keeps the bound at the column's width).
    for (const auto& line :
         std::initializer_list<std::shared_ptr<ui::Label>>{streamTitleLabel_, statusLabel_, upNextLabel_}) {
        // The bound starts at 0 because the column's width is not known yet; layoutSubviews puts
        // in the real one. The title is missing from this list since it wraps at a preferred width
        // instead.
        auto bound = line->widthAnchor().constraintLessThanOrEqualToConstant(0);
        bound->setActive(true);
        columnBounds_.push_back(std::move(bound));
    }

    pictureContainer->addSubview(imageView_);
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.size().equalToSuperview().inset(8);
    });
    // The picture is inset by 8 on each side of a 216-point square, so it measures 216 - 2 × 8 =
    // 200, and a radius of 100 makes it a circle.
    imageView_->layer().setCornerRadius(100);
    imageView_->layer().setMasksToBounds(true);
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFill);

    // Added after the picture so that the ring lies over it.
    pictureContainer->addSubview(imageBorderView_);
    ui::constraints::make(*imageBorderView_, [](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.width().equalTo(216.0);
        m.height().equalTo(216.0);
    });
    // The contrast setting is read here, at set-up, and fixes the ring's colour.
    const bool highContrast = ui::TraitCollection::current().accessibilityContrast == ui::Contrast::high;
    imageBorderView_->layer().setBorderColor(highContrast ? orvioWhite() : orvioStatusYellow());
    // The ring needs two things to be seen: a width, which updateOnFocusChange gives it while
    // focused, and being unhidden, which the picture load's completion does.
    imageBorderView_->layer().setBorderWidth(0);
    // Half of the 216-point side, a circle around the 200-point picture with 8 points between
    // their edges.
    imageBorderView_->layer().setCornerRadius(108);
    imageBorderView_->layer().setMasksToBounds(true);
    imageBorderView_->setClipsToBounds(true);
    imageBorderView_->setHidden(true);
}

void JEXLiveCardView::layoutSubviews() {
    // The text column is what the row leaves beside the picture: the title wraps at its width (whole on one line
    // where it fits) and no line is wider. A label's own width is no measure of it: it was sized for the last text.
    const double column = std::max(0.0, bounds().width() - kPictureSide - kRowSpacing);
    // With 600 points of width the column is 600 - 216 - 20 = 364; below 236 it stays at 0 rather
    // than going negative. Widths are written only when they differ, so a layout pass at an
    // unchanged size does not disturb them.
    if (titleLabel_->preferredMaxLayoutWidth() != column) titleLabel_->setPreferredMaxLayoutWidth(column);
    for (const auto& bound : columnBounds_)
        if (bound->constant() != column) bound->setConstant(column);
    // Runs last so that this same pass lays the lines out with the new widths.
    ui::View::layoutSubviews();
}

void JEXLiveCardView::configureCard(const std::shared_ptr<JEXLiveCardViewModel>& model,
                                    const std::optional<restkit::NowNext>& nowNext) {
    cardViewModel_ = model;
    // With no model the card stops listening and keeps what it last drew; emptying it is
    // clearCard's work.
    if (!model) {
        nowNextSubscription_.cancel();
        return;
    }
    // Drawn before subscribing, so the record handed in shows at once instead of waiting for the
    // main queue to deliver the first value.
    refreshCard(*model, nowNext);
    // The card owns the subscription, so a strong pointer in its callback would make the card keep
    // itself alive.
    std::weak_ptr<JEXLiveCardView> weak = self<JEXLiveCardView>();
    // The model may publish from any thread, while the views are to be touched on the main queue
    // only.
    nowNextSubscription_ = model->nowNextPublisher()
                               .receiveOn(dispatch::Queue::main())
                               .sink([weak](const std::optional<restkit::NowNext>& value) {
                                   if (auto card = weak.lock()) card->receive(value);
                               });
}

void JEXLiveCardView::receive(const std::optional<restkit::NowNext>& nowNext) {
    // A value already on its way when clearCard ran finds no model here and is dropped.
    if (!cardViewModel_) return;
    // Needs a record, a current programme and the off-air type together; with any of them missing
    // the status line stays hidden.
    const bool offAir = nowNext && nowNext->now && nowNext->now->eventType == LiveViewEventType::OffAir;
    statusLabel_->setHidden(!offAir);
    const auto model = cardViewModel_;  // the redraw must not lose it halfway
    refreshCard(*model, nowNext);
}

// The record only chooses the picture; texts, badges, progress and accessibility are read from the
// model. The model must be owned by a shared pointer, or shared_from_this fails.
void JEXLiveCardView::refreshCard(const JEXLiveCardViewModel& model, const std::optional<restkit::NowNext>& nowNext) {
    // The picture's completion keeps the model (every model is made shared).
    configureImage(std::const_pointer_cast<JEXLiveCardViewModel>(model.shared_from_this()), nowNext);
    configureLabels(model);
    configureProgramInfo(model);
    configureProgressView(model);
    configureAccessibility(model);
}

void JEXLiveCardView::configureImage(const std::shared_ptr<JEXLiveCardViewModel>& model,
                                     const std::optional<restkit::NowNext>& nowNext) {
    // No record at all counts as on air. A record without a current programme, or with one of any
    // other type, takes the second picture.
    const bool onAir = !nowNext || (nowNext->now && nowNext->now->eventType == LiveViewEventType::OnAir);
    const auto path = onAir ? model->squareOneThumbnailImagePath : model->squareTwoThumbnailImagePath;
    if (!path) {
        // Nothing to show: a load still running for the previous picture must not land here.
        cancelImageLoad(*imageView_);
        imageView_->setImage(std::nullopt);
        imageBorderView_->setHidden(true);
        return;
    }
    // Set before the load starts, so the picture appears in the right mode.
    if (model->imageContentMode) imageView_->setContentMode(*model->imageContentMode);
    std::weak_ptr<JEXLiveCardView> weak = self<JEXLiveCardView>();
    // The completion holds the card weakly, so a slow load does not keep a discarded card alive,
    // but holds the model strongly because its background colour is read at the end.
    loadImagePath(*imageView_, *path, std::nullopt, false, [weak, model](const ImageResult&) {
        auto card = weak.lock();
        if (!card) return;
        card->imageBorderView_->setHidden(false);
        if (model->imageBackgroundColor) card->imageView_->layer().setBackgroundColor(model->imageBackgroundColor);
    });
}

void JEXLiveCardView::configureLabels(const JEXLiveCardViewModel& model) {
    // The picture is the channel's logo: it carries the channel's name for whatever reads the card's parts (the card
    // itself speaks as one element).
    imageView_->setAccessibilityLabel(std::nullopt);
    // This line and the up-next line are only filled in here; whether they show is decided in
    // updateOnFocusChange.
    if (auto stream = model.streamTitle()) {
        // The name has to be read before the next statement moves the text away.
        imageView_->setAccessibilityLabel(stream->string());
        streamTitleLabel_->setAttributedText(endingInEllipsisWhenCut(std::move(*stream)));
        liveCardStyleLine(*streamTitleLabel_, model);
    }
    if (auto upNext = model.upNextText()) {
        orvioText(*upNextLabel_, *upNext);
        liveCardStyleLine(*upNextLabel_, model);
    }
    if (auto title = model.nowProgramTitle()) {
        titleLabel_->setAttributedText(endingInEllipsisWhenCut(std::move(*title)));
        liveCardStyleLine(*titleLabel_, model);
    }
    // The text is prepared even while the line is hidden, since receive alone decides whether it
    // shows.
    if (auto status = model.statusTextStyleItem()) {
        orvioText(*statusLabel_, *status);
        liveCardStyleLine(*statusLabel_, model);
    }
}

void JEXLiveCardView::configureProgramInfo(const JEXLiveCardViewModel& model) {
    if (auto time = model.nowTimeText()) {
        orvioText(*nowTimeLabel_, *time);
        nowTimeLabel_->setHidden(false);
    } else {
        nowTimeLabel_->setHidden(true);
    }
    // The 2 is the badge's place in the row: the time text is 0, the captions badge 1 and the
    // classification 2.
    configureClassificationView(nowClassificationImage_, model.nowClassification(), programInfoStackView_, 2);
    nowCaptionImage_->setHidden(!model.nowClosedCaption());
}

void JEXLiveCardView::configureProgressView(const JEXLiveCardViewModel& model) {
    // No share hides the bar altogether instead of drawing an empty one, so a programme without
    // progress takes the else branch.
    if (auto progress = model.progressPercentage()) {
        nowProgressView_->setProgress(*progress);
        nowProgressView_->setTrackTintColor(ui::Color::white().withAlpha(0.7));
        nowProgressView_->setProgressTintColor(orvioStatusYellow());
        // The card speaks as one element, so the bar must not become a stop of its own.
        nowProgressView_->setIsAccessibilityElement(false);
        nowProgressView_->setHidden(false);
    } else {
        nowProgressView_->setHidden(true);
    }
}

void JEXLiveCardView::configureAccessibility(const JEXLiveCardViewModel& model) {
    // The card becomes an accessibility element together with getting its label; clearCard undoes
    // both.
    if (auto text = model.preferredAccessibilityText()) {
        setIsAccessibilityElement(true);
        setAccessibilityLabel(std::move(text));
    }
}

void JEXLiveCardView::clearCard() {
    // Ending the subscription and dropping the model come first, so no later value can redraw the
    // card once it is emptied.
    nowNextSubscription_.cancel();
    cardViewModel_.reset();
    // Cancelled before the picture is removed; otherwise a load still running could put the old
    // picture on the emptied card.
    cancelImageLoad(*imageView_);
    imageView_->setImage(std::nullopt);
    imageView_->setAccessibilityLabel(std::nullopt);
    imageBorderView_->setHidden(true);
    titleLabel_->setText(std::nullopt);
    statusLabel_->setHidden(true);
    setAccessibilityLabel(std::nullopt);
    setIsAccessibilityElement(false);
}

// Called by the cell on every focus change, with or without a model: the ring and scale follow
// focus alone, while the two extra lines also need text from the model.
void JEXLiveCardView::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    const double borderWidth = isFocused ? circleBorderWidth : 0.0;
    // At 1.1 the 200-point picture shows at 220 and the ring's 216 at about 237.6.
    const auto transform = isFocused ? ui::AffineTransform::scale(1.1, 1.1) : ui::AffineTransform::identity();
    // Needs focus, a model and a text at once, so a card without up-next text shows no empty line
    // when focused. The change is made directly, outside the coordinated animation.
    upNextLabel_->setHidden(!(isFocused && cardViewModel_ && cardViewModel_->upNextText()));
    streamTitleLabel_->setHidden(!(isFocused && cardViewModel_ && cardViewModel_->streamTitle()));
    std::weak_ptr<JEXLiveCardView> weak = self<JEXLiveCardView>();
    // The width and transform are copied into the block, which may outlive this call; the card is
    // held weakly for the same reason.
    coordinator.addCoordinatedFocusingAnimations([weak, borderWidth, transform] {
        ui::animate(ui::inheritedAnimationDuration(), [&] {
            auto card = weak.lock();
            if (!card) return;
            card->imageBorderView_->layer().setBorderWidth(borderWidth);
            // The ring and the picture share a centre and get the same transform, so the gap
            // between them grows in proportion and they stay concentric.
            card->imageBorderView_->setTransform(transform);
            card->imageView_->setTransform(transform);
        });
    });
}

}  // namespace orvio
