/*
 * Builds the recommendation screen in code, fills it from the view model and plays its entrance.
 * Loading the view creates the whole tree in one pass, from the back to the front, and each
 * configure step hangs its views on a container made by an earlier one, so their order matters. An
 * appearance then requests the picture, reveals the content and swaps transitionBottomConstraint_,
 * the constraint that places the detail block. The buttons dismiss the proposal and then report an
 * event, while a Menu press dismisses it without one.
 */
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecommendationViewController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/common/VELPalette.h"
#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/LocalizableStrings/LocalizedString.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXRecommendedShowInfoTagView.h"
#include "ui/toolkit/Animation.h"

namespace orvio {

namespace {
constexpr double kRecContentLeft = 140;
constexpr double kRecHeadingTop = 96;
// The bottom and right distances are positive here and negated where the constraints are made,
// because a constraint's offset counts downwards and to the right.
constexpr double kRecDetailBottomBefore = 100;
constexpr double kRecDetailBottomAfter = 140;
constexpr double kRecButtonsRight = 198;
constexpr double kRecButtonsBottom = 140;
constexpr double kRecButtonWidth = 322;
constexpr double kRecButtonHeight = 72;
// Shared by the fade and the rise, so both take the same time.
constexpr double kRecEntranceDuration = 0.5;

/// The detail block's container: placed by its left, right and bottom edges, as tall as the stack it holds (its
/// first subview). The layout places views from their containers inwards, so that height is the container's own
/// intrinsic height, renewed whenever the stack's size changes.
class JEXRecDetailContainer final : public ui::View {
public:
    // The width is left to the constraints. The height comes from the first subview, so the stack
    // has to stay first; a negative height is raised to 0.
    ui::Size intrinsicContentSize() const override {
        if (subviews().empty()) return {ui::kNoIntrinsicMetric, ui::kNoIntrinsicMetric};
        return {ui::kNoIntrinsicMetric, std::max(0.0, subviews().front()->intrinsicContentSize().height)};
    }
    void subviewSizeChanged(ui::View& subview) override {
        ui::View::subviewSizeChanged(subview);
        invalidateIntrinsicContentSize();
    }
};

}  // namespace

// A null loader and an absent emitter are replaced here, so the rest of the class uses both
// without checking.
JEXInPlayerRecommendationViewController::JEXInPlayerRecommendationViewController(
    JEXInPlayerRecViewModel viewModel, std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader,
    std::optional<analytics::AnalyticsEmitter> emitter)
    : viewModel_(std::move(viewModel)),
      imageLoader_(imageLoader ? std::move(imageLoader) : std::make_shared<JEXDefaultPlaylistImageLoader>()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

// Turns the constraint's negative offset back into a distance: -100 gives 100. Before the view
// loads there is no constraint and the result is 0.
double JEXInPlayerRecommendationViewController::transitionBottomInset() const {
    return transitionBottomConstraint_ ? -transitionBottomConstraint_->constant() : 0;
}

// MARK: Building

void JEXInPlayerRecommendationViewController::viewDidLoad() {
    media::ContentProposalViewController::viewDidLoad();
    configureUI();
}

void JEXInPlayerRecommendationViewController::configureUI() {
    auto root = view();

    // The charcoal background shows until the picture arrives, and afterwards in the bars that
    // aspect fit leaves when the picture's proportions differ from the view's.
    backgroundImageView_ = ui::make<ui::ImageView>();
    backgroundImageView_->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    backgroundImageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    root->addSubview(backgroundImageView_);
    ui::Constraint::activate({
        backgroundImageView_->topAnchor().constraintEqualTo(root->topAnchor()),
        backgroundImageView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        backgroundImageView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        backgroundImageView_->rightAnchor().constraintEqualTo(root->rightAnchor()),
    });

    // Holds the heading, the details and the buttons, so that one hidden flag covers them all. The
    // picture and the ramps sit outside it and stay visible.
    containerView_ = ui::make<ui::View>();
    root->addSubview(containerView_);
    ui::Constraint::activate({
        containerView_->topAnchor().constraintEqualTo(root->topAnchor()),
        containerView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        containerView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        containerView_->rightAnchor().constraintEqualTo(root->rightAnchor()),
    });

    // Both ramps lie over the picture and under the content; the horizontal one above the vertical one.
    verticalGradientView_ = ui::make<JEXGradientView>(ui::Rect{}, viewModel_.verticalGradientColors());
    verticalGradientView_->setDirection(JEXGradientDirection::top());
    root->insertSubviewBelow(verticalGradientView_, containerView_);
    // Tied to the bottom at three quarters of the height: on a view 1080 points high it covers the
    // lower 810 and leaves the top 270 clear.
    ui::Constraint::activate({
        verticalGradientView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        verticalGradientView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        verticalGradientView_->rightAnchor().constraintEqualTo(root->rightAnchor()),
        verticalGradientView_->heightAnchor().constraintEqualTo(root->heightAnchor(), 0.75, 0),
    });
    horizontalGradientView_ = ui::make<JEXGradientView>(ui::Rect{}, viewModel_.horizontalGradientColors());
    horizontalGradientView_->setDirection(JEXGradientDirection::right());
    // Goes in directly beneath the container and so lands above the vertical ramp placed there
    // before; swapping the two inserts would swap the ramps.
    root->insertSubviewBelow(horizontalGradientView_, containerView_);
    ui::Constraint::activate({
        horizontalGradientView_->topAnchor().constraintEqualTo(root->topAnchor()),
        horizontalGradientView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        horizontalGradientView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        horizontalGradientView_->widthAnchor().constraintEqualTo(root->widthAnchor(), 0.5, 0),
    });

    // Has to exist before configureDetailStackView runs, which puts the stack into it.
    transitionContainer_ = ui::make<JEXRecDetailContainer>();
    containerView_->addSubview(transitionContainer_);
    // Kept in a member because the entrance must switch off this very constraint before it sets
    // the higher one.
    transitionBottomConstraint_ =
        transitionContainer_->bottomAnchor().constraintEqualTo(containerView_->bottomAnchor(), -kRecDetailBottomBefore);
    // The right edge stops at the centre of the screen, which keeps long text away from the
    // buttons. On a container 1920 points wide the block gets 960 - 140 = 820 points.
    ui::Constraint::activate({
        transitionContainer_->leftAnchor().constraintEqualTo(containerView_->leftAnchor(), kRecContentLeft),
        transitionBottomConstraint_,
        transitionContainer_->rightAnchor().constraintEqualTo(containerView_->centerXAnchor()),
    });

    topTextLabel_ = ui::make<design::VELTextStyledLabel>();
    containerView_->addSubview(topTextLabel_);
    // Only the leading and top edges are fixed; the label's size comes from its text.
    ui::Constraint::activate({
        topTextLabel_->leadingAnchor().constraintEqualTo(containerView_->leadingAnchor(), kRecContentLeft),
        topTextLabel_->topAnchor().constraintEqualTo(containerView_->topAnchor(), kRecHeadingTop),
    });
    orvioText(*topTextLabel_, TextStyleItem{localizedString(LocalizableKeys::Player::Recommendation::topLabel),
                                            design::VELTextStyleName::bodyBold, ui::Color::white()});

    configureDetailStackView();
    configureActionStackView();
    // The content stays hidden until setTransitions fades it in; otherwise it would already be on
    // screen when the fade starts.
    containerView_->setHidden(true);
}

void JEXInPlayerRecommendationViewController::configureDetailStackView() {
    detailStackView_ = ui::make<ui::StackView>();
    detailStackView_->setAxis(ui::LayoutAxis::vertical);
    detailStackView_->setDistribution(ui::StackView::Distribution::fill);
    detailStackView_->setSpacing(15);
    transitionContainer_->addSubview(detailStackView_);
    // With all four edges tied, the width passes from the container to the stack, while the height
    // passes from the stack to the container through its intrinsic size.
    ui::Constraint::activate({
        detailStackView_->topAnchor().constraintEqualTo(transitionContainer_->topAnchor()),
        detailStackView_->bottomAnchor().constraintEqualTo(transitionContainer_->bottomAnchor()),
        detailStackView_->leftAnchor().constraintEqualTo(transitionContainer_->leftAnchor()),
        detailStackView_->rightAnchor().constraintEqualTo(transitionContainer_->rightAnchor()),
    });

    titleLabel_ = ui::make<ui::Label>();
    titleLabel_->setNumberOfLines(3);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    detailStackView_->addArrangedSubview(titleLabel_);
    // Starts hidden, and setDetails shows it only when there is a title. The description label
    // below works the same way.
    titleLabel_->setHidden(true);

    infoTagStackView_ = ui::make<ui::StackView>();
    infoTagStackView_->setAxis(ui::LayoutAxis::horizontal);
    infoTagStackView_->setDistribution(ui::StackView::Distribution::fill);
    infoTagStackView_->setSpacing(12);
    // The row is one accessibility element, so it is read as the single sentence set in setDetails
    // and not tag by tag.
    infoTagStackView_->setIsAccessibilityElement(true);
    infoTagStackView_->setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    detailStackView_->addArrangedSubview(infoTagStackView_);
    infoTagStackView_->heightAnchor().constraintEqualToConstant(24)->setActive(true);

    descriptionLabel_ = ui::make<design::VELTextStyledLabel>();
    descriptionLabel_->setNumberOfLines(3);
    descriptionLabel_->setLineBreakMode(ui::LineBreakMode::byWordWrapping);
    detailStackView_->addArrangedSubview(descriptionLabel_);
    descriptionLabel_->setHidden(true);

    // Comes last because it writes to the title, the tag row and the description made above.
    setDetails();
}

// Meant to run once per view load: the labels would just be overwritten by a second call, but the
// tags are appended and would appear twice.
void JEXInPlayerRecommendationViewController::setDetails() {
    if (auto title = viewModel_.title()) {
        titleLabel_->setHidden(false);
        titleLabel_->setAttributedText(std::move(title));
    }
    if (auto description = viewModel_.description()) {
        descriptionLabel_->setHidden(false);
        orvioText(*descriptionLabel_,
                  TextStyleItem{*description, design::VELTextStyleName::bodySmall, ui::Color::white()});
    }

    // Tags are appended, so the order of the calls below is their order on screen. It follows the
    // order of the spoken text: status, phrases, episodes, duration, rating, captions.
    auto addTag = [this](TagType type) {
        infoTagStackView_->addArrangedSubview(ui::make<JEXRecommendedShowInfoTagView>(std::move(type)));
    };
    if (auto status = viewModel_.statusText()) addTag(TagType::highlighted(*status));
    for (const auto& phrase : viewModel_.contextualPhrases()) addTag(TagType::contextualPhrase(phrase));
    if (auto episodes = viewModel_.displayEpisodeCount())
        addTag(TagType::iconWithText(*episodes, design::VELImageAsset::Series::_24().image()));
    if (auto duration = viewModel_.displayDuration())
        addTag(TagType::iconWithText(*duration, design::VELImageAsset::Clock::_24().image()));
    if (auto badge = viewModel_.classificationIcon()) addTag(TagType::icon(*badge));
    // The icon depends on the flag alone, so it also shows for a show with an episode count, where
    // the spoken text leaves captions out.
    if (viewModel_.captionsAvailable()) addTag(TagType::icon(design::VELImageAsset::ClosedCaptions::_24().image()));

    infoTagStackView_->setAccessibilityLabel(viewModel_.infoStackA11ytext());
    // An empty view at the end takes up the spare width, which the fill distribution would
    // otherwise give to a tag. It also ensures that the row has a first view for the check below.
    infoTagStackView_->addArrangedSubview(ui::make<ui::View>());
    const auto& first = infoTagStackView_->arrangedSubviews().front();
    // If the first view is not a tag, it is the empty filler and no tag was added, so the row is
    // hidden together with its accessibility label.
    if (!dynamic_cast<const JEXRecommendedShowInfoTagView*>(first.get())) infoTagStackView_->setHidden(true);
}

void JEXInPlayerRecommendationViewController::configureActionStackView() {
    acceptButton_ = ui::make<JEXPlaylistEndFrameButton>(ui::Rect{});
    rejectButton_ = ui::make<JEXPlaylistEndFrameButton>(ui::Rect{});
    const auto& accept = acceptButton_;
    const auto& reject = rejectButton_;
    // The order of this list puts the accept button on top.
    actionStackView_ = ui::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{accept, reject});
    actionStackView_->setAxis(ui::LayoutAxis::vertical);
    actionStackView_->setDistribution(ui::StackView::Distribution::fillEqually);
    actionStackView_->setSpacing(24);
    containerView_->addSubview(actionStackView_);
    // Only the trailing and bottom edges are fixed, so the stack grows up and to the left from
    // that corner. Two buttons of 72 and a gap of 24 make it 168 points high, with its top 308
    // above the bottom edge.
    ui::Constraint::activate({
        actionStackView_->trailingAnchor().constraintEqualTo(containerView_->trailingAnchor(), -kRecButtonsRight),
        actionStackView_->bottomAnchor().constraintEqualTo(containerView_->bottomAnchor(), -kRecButtonsBottom),
    });
    for (const auto& button : {accept, reject}) {
        ui::Constraint::activate({
            button->widthAnchor().constraintEqualToConstant(kRecButtonWidth),
            button->heightAnchor().constraintEqualToConstant(kRecButtonHeight),
        });
        // Gets the same width as the constraint above; the two have to change together.
        button->updateBackgroundWidth(kRecButtonWidth);
    }

    // The controller owns the buttons and the buttons own these actions, so a strong reference in
    // them would form a cycle and keep the controller alive for good.
    std::weak_ptr<JEXInPlayerRecommendationViewController> weak = self<JEXInPlayerRecommendationViewController>();
    accept->bindViewModel(
        JEXPlayerCustomVCButtonViewModel{localizedString(LocalizableKeys::Player::Recommendation::accept),
                                         design::VELImageAsset::PlayFilled::_24().image()});
    // The spoken label names the show, which the localised text on the button does not.
    accept->setAccessibilityLabel(viewModel_.watchButtonA11ytext());
    accept->addAction(ui::ControlEvent::primaryActionTriggered, "didTapPlay", [weak](ui::Control&) {
        if (auto me = weak.lock()) me->didTapPlay();
    });
    reject->bindViewModel(JEXPlayerCustomVCButtonViewModel{
        localizedString(LocalizableKeys::Player::Recommendation::reject), design::VELImageAsset::Close::_24().image()});
    reject->addAction(ui::ControlEvent::primaryActionTriggered, "didTapClose", [weak](ui::Control&) {
        if (auto me = weak.lock()) me->didTapClose();
    });
}

// MARK: Entrance

void JEXInPlayerRecommendationViewController::viewDidAppear(bool animated) {
    media::ContentProposalViewController::viewDidAppear(animated);
    // Runs on every appearance. The content is not hidden again in between, so a later run
    // requests the picture anew and sets the same final inset, but has nothing left to reveal.
    setTransitions();
}

void JEXInPlayerRecommendationViewController::setTransitions() {
    // A call before the view has loaded finds no views and does nothing.
    if (!containerView_) return;
    // Without a picture only the load is skipped: the offer must still show and its buttons take focus.
    if (auto path = viewModel_.backgroundImage()) {
        view()->layoutIfNeeded();  // the picture is asked for at the width the view has on screen
        // The fraction is cut off, so 1919.5 asks for 1919. The width is only meaningful after the
        // layout pass above.
        const auto width = static_cast<std::int64_t>(std::trunc(backgroundImageView_->frame().size.width));
        imageLoader_->loadImage(*backgroundImageView_, resizedImagePath(*path, width, true), {});
    }
    // The animation blocks hold the controller strongly, so it is still there when they run, even
    // if the proposal is dismissed in the meantime.
    auto me = self<JEXInPlayerRecommendationViewController>();
    ui::transition(*containerView_, kRecEntranceDuration, ui::AnimationOptions::transitionCrossDissolve,
                   [me] { me->containerView_->setHidden(false); });
    // Only the new inset holds: the old constraint goes before the new one comes.
    transitionBottomConstraint_->setActive(false);
    // The member must point to the new constraint, because transitionBottomInset() reads it: it
    // reports 140 from here on, before the movement has finished.
    transitionBottomConstraint_ =
        transitionContainer_->bottomAnchor().constraintEqualTo(containerView_->bottomAnchor(), -kRecDetailBottomAfter);
    transitionBottomConstraint_->setActive(true);
    // Running the layout inside the animation is what turns the change from 100 to 140 into a
    // visible rise of 40 points; otherwise the block would jump at the next layout pass.
    ui::animate(kRecEntranceDuration, [me] { me->containerView_->layoutIfNeeded(); });
}

// MARK: Presses and choice

void JEXInPlayerRecommendationViewController::pressesBegan(const ui::Press& press) {
    if (press.type == ui::PressType::menu) {
        // Calls didReject and not didTapClose, so a Menu press reports no event. The return keeps
        // the base class from handling the same press as well.
        didReject();
        return;
    }
    media::ContentProposalViewController::pressesBegan(press);
}

// The dismissal comes before the event, which still uses this object's members. The button's
// action holds a locked pointer during the call, so the controller outlives the dismissal.
void JEXInPlayerRecommendationViewController::didTapPlay() {
    didAccept();
    emitUnstructuredEvent(UnstructuredEventContextConstants::ParametersKeys::InPlayerRecAccepted);
}

void JEXInPlayerRecommendationViewController::didTapClose() {
    didReject();
    emitUnstructuredEvent(UnstructuredEventContextConstants::ParametersKeys::InPlayerRecRejected);
}

void JEXInPlayerRecommendationViewController::didAccept() {
    dismissContentProposal(media::ContentProposalAction::Accept, true, {});
}

// Shared by the close button and the Menu press; reporting is left to didTapClose.
void JEXInPlayerRecommendationViewController::didReject() {
    dismissContentProposal(media::ContentProposalAction::Reject, true, {});
}

void JEXInPlayerRecommendationViewController::emitUnstructuredEvent(
    UnstructuredEventContextConstants::ParametersKeys key) {
    // Both buttons send the same label, so the name of this one parameter tells accepted from
    // rejected; its value is "true" either way.
    const std::map<std::string, std::string> parameters{{std::string(core::toRaw(key)), "true"}};
    const std::string label(core::toRaw(UnstructuredEventContextConstants::EventAction::InPlayerRecButtonTapped));
    emitUnstructuredEventIfEnabled(emitter_, *JEXConfig::shared(), label, parameters, false);
}

}  // namespace orvio
