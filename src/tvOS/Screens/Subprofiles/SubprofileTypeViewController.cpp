/*
 * Puts up one question with two answer buttons and passes the answer to a weakly held delegate, as
 * true for a child or false for an adult. The views get their texts and fixed frames in loadView;
 * viewDidLoad then restyles them, wires the buttons and lays the spinner over the whole view, so
 * loading has to run in that order. An appearance schedules the spoken question and sends the
 * screen-view event. The adult path locks its button and starts the spinner before the delegate
 * hears of the choice, while the child path goes straight to the delegate.
 */
#include "tvOS/Screens/Subprofiles/SubprofileTypeViewController.h"

#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"
#include "ui/toolkit/Accessibility.h"

namespace orvio {

namespace {
constexpr const char* kTypeChildKey = "wumblySubProfileButton.primaryAction";
constexpr const char* kTypeAdultKey = "standardSubProfileButton.primaryAction";

/// Re-renders a layout label's own text in the given face, size and colour; a label without text stays as it is.
void restyleTypeLabel(ui::Label& label, design::JEXFontName face, double size, const ui::Color& colour) {
    const auto text = label.text();
    if (!text || text->empty()) return;
    label.setAttributedText(attributedString(*text, face, colour, size, std::nullopt, 0, ui::TextAlignment::natural,
                                             ui::LineBreakMode::byWordWrapping));
}

// Focus is shown by swapping colours: white text on translucent white becomes dark text on solid
// white. The backgrounds are one-point images that stretch over the frame, which lets the fill
// follow the control state.
std::shared_ptr<ui::Button> makeTypeAnswerButton(const char* title, ui::Rect frame) {
    auto button = ui::make<ui::Button>(ui::ButtonType::custom);
    button->setFrame(frame);
    button->setTitle(std::string(title));
    button->setTitleColor(orvioWhite(), ui::ControlState::normal);
    button->setTitleColor(orvioDarkCharcoal(), ui::ControlState::focused);
    button->setBackgroundImage(solidImage(orvioWhite20(), {1, 1}), ui::ControlState::normal);
    button->setBackgroundImage(solidImage(orvioWhite(), {1, 1}), ui::ControlState::focused);
    button->layer().setCornerRadius(6);
    return button;
}
}  // namespace

// The spinner is created here and not in loadView, so it exists before the view is loaded. Without
// an emitter from the caller, the app's current one is taken once and kept for the life of the
// screen.
SubprofileTypeViewController::SubprofileTypeViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : spinner_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void SubprofileTypeViewController::loadView() {
    ui::ViewController::loadView();
    // The base call above has to come first: the root is read with viewIfLoaded() and used without
    // a null check.
    auto root = viewIfLoaded();
    orvioLogo_ = ui::make<ui::ImageView>(ui::Rect{{132, 108}, {220, 70}});
    root->addSubview(orvioLogo_);
    titleLabel_ = ui::make<ui::Label>(ui::Rect{{132, 300}, {1100, 100}});
    // The same words are spoken from kSpokenQuestion, a separate literal, so a change of wording
    // belongs in both places.
    titleLabel_->setText(std::string("Is this a child\u2019s profile?"));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    root->addSubview(titleLabel_);
    subTitleLabel_ = ui::make<ui::Label>(ui::Rect{{132, 410}, {1100, 90}});
    subTitleLabel_->setText(
        std::string("A child\u2019s profile only shows programmes from the children\u2019s channels "
                    "you choose."));
    subTitleLabel_->setNumberOfLines(0);
    root->addSubview(subTitleLabel_);
    wumblySubProfileButton_ = makeTypeAnswerButton("Yes, it\u2019s for a child", {{132, 560}, {520, 90}});
    root->addSubview(wumblySubProfileButton_);
    standardSubProfileButton_ = makeTypeAnswerButton("No, it\u2019s for an adult", {{700, 560}, {520, 90}});
    root->addSubview(standardSubProfileButton_);
    // The frame ends at 132 + 1656 = 1788, which leaves the same margin of 132 on the right of a
    // 1920-point-wide screen.
    privacyText_ = ui::make<ui::Label>(ui::Rect{{132, 860}, {1656, 120}});
    privacyText_->setNumberOfLines(0);
    root->addSubview(privacyText_);
}

void SubprofileTypeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    // Restyling reads back the text that loadView gave the label; a label still empty at this
    // point would keep its default look.
    restyleTypeLabel(*titleLabel_, design::JEXFontName::sansBold, 76, orvioWhite());
    restyleTypeLabel(*subTitleLabel_, design::JEXFontName::sansRegular, 30, alpha(colorWithHexString("999999"), 0.85));
    privacyText_->setAttributedText(asText(PrivacyTextWithAlignment::left));
    loadImagePath(*orvioLogo_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));

    // The controller owns the buttons and the buttons own these handlers, so a strong capture
    // would keep all of them alive in a cycle.
    std::weak_ptr<SubprofileTypeViewController> weak = self<SubprofileTypeViewController>();
    wumblySubProfileButton_->addAction(ui::ControlEvent::primaryActionTriggered, kTypeChildKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didSelectWumblySubProfiles();
    });
    standardSubProfileButton_->addAction(ui::ControlEvent::primaryActionTriggered, kTypeAdultKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didSelectStandardSubProfile();
    });

    // Added after the views from loadView, so the spinner is drawn above them. It also has to be
    // in the hierarchy before its constraints to the root view are activated.
    view()->addSubview(spinner_);
    spinner_->setColor(orvioWhite());
    spinner_->setHidesWhenStopped(true);
    spinner_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate({
        spinner_->topAnchor().constraintEqualTo(view()->topAnchor()),
        spinner_->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
        spinner_->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        spinner_->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
    });
}

void SubprofileTypeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    ui::AttributedString question(kSpokenQuestion);
    // The attribute covers the whole string and makes VoiceOver queue the question behind speech
    // in progress instead of cutting it off.
    question.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, question.length()});
    // Only the text is held: the question is spoken even when the screen has gone by then.
    dispatch::Queue::main().asyncAfter(kAnnouncementDelay, [question] {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, question);
    });
    emitScreenViewEventAndCheckReconsentStatus(emitter_, SubprofilesScreenAnalytics::createSubprofileType());
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> SubprofileTypeViewController::preferredFocusEnvironments() const {
    // The buttons exist only once loadView has run; before that the base class decides. Afterwards
    // focus is offered to the child answer first.
    if (!wumblySubProfileButton_) return ui::ViewController::preferredFocusEnvironments();
    return {wumblySubProfileButton_};
}

void SubprofileTypeViewController::showSpinnerAndSetUIState(bool show) {
    (void)show;
    // Called for its side effect: it loads the view if need be, so that the button used on the
    // next line exists.
    view();
    standardSubProfileButton_->setEnabled(false);
    spinner_->startAnimating();
}

void SubprofileTypeViewController::didSelectWumblySubProfiles() {
    if (auto d = delegate_.lock()) d->didChooseSubprofileIsChild(true);
}

void SubprofileTypeViewController::didSelectStandardSubProfile() {
    // The button is disabled before the delegate is told, so a second press cannot send the adult
    // choice again while the first is being handled.
    showSpinnerAndSetUIState(true);
    if (auto d = delegate_.lock()) d->didChooseSubprofileIsChild(false);
}

void SubprofileTypeViewController::didDismissViewController(ui::ViewController& controller) {
    if (auto d = delegate_.lock()) d->didDismissViewController(controller);
}

}  // namespace orvio
