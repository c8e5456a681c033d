/*
 * Lets the user switch two channels on or off for a child profile and hands the result on as a
 * comma-separated filter. A channel's state is an optional id: present means on, empty means off,
 * and the button texts, the filter and the Done button are derived from it. The constructor picks
 * the starting state, loadView builds the controls, viewDidLoad wires them and viewWillAppear
 * paints the state. After that a channel press goes through toggleChannel, and Done sends the
 * filter to the weakly held delegate and queues the spinner.
 */
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterViewController.h"

#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"
#include "tvOS/Screens/Subprofiles/SubprofileSpinner.h"
#include "ui/toolkit/Accessibility.h"

namespace orvio {

namespace {
constexpr const char* kChannelFilterDoneKey = "doneBtn.primaryAction";
constexpr const char* kChannelFilterBexilKey = "bexilChannelBtn.primaryAction";
constexpr const char* kChannelFilterWumblyKey = "wumblyChannelBtn.primaryAction";
// These names serve as both the visible button titles and the start of the spoken labels, so the
// two stay in step.
constexpr const char* kChannelFilterWumblyName = "JEX Wumbly";
constexpr const char* kChannelFilterBexilName = "JEX Bexil";

std::string channelIdText(ChannelIDs channel) {
    return std::string(toRaw(channel));
}

std::string channelAccessibilityLabel(const char* channelName, bool on) {
    return std::string(channelName) + (on ? " Content is ON" : " Content is OFF");
}
}  // namespace

// Both channels start on, before configureDefaultValue narrows them, so a missing filter or age
// leaves both on. The view model is dereferenced at once and must not be null. Without an emitter,
// the app's current one is taken at construction.
SubprofileChannelFilterViewController::SubprofileChannelFilterViewController(
    std::shared_ptr<EditSubprofileViewModel> viewModel, bool editMode,
    std::optional<analytics::AnalyticsEmitter> emitter)
    : focusGuide_(std::make_shared<ui::FocusGuide>()),
      spinner_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      viewModel_(std::move(viewModel)),
      jexBexilChannelId_(channelIdText(ChannelIDs::JexBexil)),
      jexWumblyChannelId_(channelIdText(ChannelIDs::JexWumbly)),
      editMode_(editMode),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {
    configureDefaultValue();
}

// Editing, an id stays if the stored filter contains it, ignoring case; the substring test makes
// separators and order irrelevant, and a filter naming neither channel turns both off. Creating,
// the age decides: one below kYoungestBexilAge turns Bexil off and leaves Wumbly on, while an age
// equal to the limit keeps both.
void SubprofileChannelFilterViewController::configureDefaultValue() {
    if (editMode_) {
        const auto filter = viewModel_->channelFilter();
        if (!filter) return;
        const std::string lowered = foundation::text::lowercased(*filter);
        const std::string wumbly = channelIdText(ChannelIDs::JexWumbly);
        const std::string bexil = channelIdText(ChannelIDs::JexBexil);
        jexWumblyChannelId_ = foundation::text::contains(lowered, foundation::text::lowercased(wumbly))
                                  ? std::optional<std::string>(wumbly)
                                  : std::nullopt;
        jexBexilChannelId_ = foundation::text::contains(lowered, foundation::text::lowercased(bexil))
                                 ? std::optional<std::string>(bexil)
                                 : std::nullopt;
        return;
    }
    const auto age = viewModel_->asAge();
    if (!age) return;
    jexWumblyChannelId_ = channelIdText(ChannelIDs::JexWumbly);
    jexBexilChannelId_ = channelIdText(ChannelIDs::JexBexil);
    if (*age < kYoungestBexilAge) jexBexilChannelId_.reset();
}

// Wumbly comes first whatever order the buttons were pressed in. After both have been switched off
// and on again the result is "jex4wumbly,jex3"; switching Bexil off then gives "jex4wumbly" with
// no comma, and both off gives an empty string.
std::string SubprofileChannelFilterViewController::filterString() const {
    std::string filter;
    for (const auto* id : {&jexWumblyChannelId_, &jexBexilChannelId_}) {
        if (!*id) continue;
        if (!filter.empty()) filter += ",";
        filter += **id;
    }
    return filter;
}

// Builds the view tree with fixed frames: logo and texts start at x 132, the controls at x 1000
// with a width of 720. The base call must come first, since the root view it leaves behind is used
// without a null check.
void SubprofileChannelFilterViewController::loadView() {
    ui::ViewController::loadView();
    auto root = viewIfLoaded();
    orvioLogo_ = ui::make<ui::ImageView>(ui::Rect{{132, 108}, {220, 70}});
    root->addSubview(orvioLogo_);
    showWeRecommendLabel_ = ui::make<design::VELTextStyledLabel>(ui::Rect{{132, 300}, {700, 140}});
    showWeRecommendLabel_->setVelTextStyleName(design::VELTextStyleName::headlineMedium);
    showWeRecommendLabel_->setTextColor(orvioWhite());
    showWeRecommendLabel_->setNumberOfLines(0);
    showWeRecommendLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    root->addSubview(showWeRecommendLabel_);
    wumblyChannelBtn_ = ui::make<SubprofileChannelSelectButton>(ui::Rect{{1000, 300}, {720, 100}});
    root->addSubview(wumblyChannelBtn_);
    bexilChannelBtn_ = ui::make<SubprofileChannelSelectButton>(ui::Rect{{1000, 420}, {720, 100}});
    root->addSubview(bexilChannelBtn_);
    divider_ = ui::make<ui::View>(ui::Rect{{1000, 560}, {720, 2}});
    divider_->setBackgroundColor(orvioWhite20());
    root->addSubview(divider_);
    doneBtn_ = ui::make<ui::Button>(ui::ButtonType::custom);
    doneBtn_->setFrame({{1000, 600}, {720, 90}});
    doneBtn_->setTitle(std::string("Done"));
    root->addSubview(doneBtn_);
    privacyText_ = ui::make<ui::Label>(ui::Rect{{132, 860}, {1656, 120}});
    privacyText_->setNumberOfLines(0);
    root->addSubview(privacyText_);
}

void SubprofileChannelFilterViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    privacyText_->setAttributedText(asText(PrivacyTextWithAlignment::left));
    view()->addLayoutGuide(focusGuide_);
    // Ties the guide to the divider, which lies between the Bexil button ending at y 520 and Done
    // starting at y 600, so a focus move across that gap meets the guide.
    ui::Constraint::activate({
        focusGuide_->anchors().top().constraintEqualTo(divider_->topAnchor()),
        focusGuide_->anchors().bottom().constraintEqualTo(divider_->bottomAnchor()),
        focusGuide_->anchors().leading().constraintEqualTo(divider_->leadingAnchor()),
        focusGuide_->anchors().trailing().constraintEqualTo(divider_->trailingAnchor()),
    });

    doneBtn_->layer().setCornerRadius(6);
    doneBtn_->titleLabel()->setFont(
        design::JEXFontLoader::font(design::JEXFontName::sansBold, 29).value_or(ui::Font::boldSystem(29)));
    doneBtn_->setTitleColor(orvioWhite(), ui::ControlState::normal);
    doneBtn_->setTitleColor(orvioDarkCharcoal(), ui::ControlState::focused);
    doneBtn_->setTitleColor(orvioDarkCharcoal(), ui::ControlState::highlighted);
    // Backgrounds are set per control state, so the button's look follows focus without code in
    // didUpdateFocus. Focused and highlighted share the same colours, so a press on the focused
    // button does not change them.
    doneBtn_->setBackgroundImage(solidImage(orvioWhite20(), {1, 1}), ui::ControlState::normal);
    doneBtn_->setBackgroundImage(solidImage(orvioWhite(), {1, 1}), ui::ControlState::focused);
    doneBtn_->setBackgroundImage(solidImage(orvioWhite(), {1, 1}), ui::ControlState::highlighted);

    // The screen holds the buttons and the buttons hold these closures, so a strong capture would
    // form a cycle that keeps the screen alive.
    std::weak_ptr<SubprofileChannelFilterViewController> weak = self<SubprofileChannelFilterViewController>();
    doneBtn_->addAction(ui::ControlEvent::primaryActionTriggered, kChannelFilterDoneKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didSelectStandardSubProfile();
    });
    bexilChannelBtn_->addAction(ui::ControlEvent::primaryActionTriggered, kChannelFilterBexilKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didSelectJEXBexilBtn();
    });
    wumblyChannelBtn_->addAction(ui::ControlEvent::primaryActionTriggered, kChannelFilterWumblyKey,
                                 [weak](ui::Control&) {
                                     if (auto self = weak.lock()) self->didSelectJEXWumblyBtn();
                                 });

    installSubprofileSpinner(*view(), spinner_);
    // Done is only offered while a channel is on (also for a stored filter that names neither channel).
    updateDoneButton();
}

void SubprofileChannelFilterViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    ui::Accessibility::post(ui::AccessibilityNotification::screenChanged,
                            std::string(editMode_ ? kEditHeader : kCreateHeader));
    configuraCommonUI();
    // configuraCommonUI leaves both buttons showing On, and applyStatus can set On but not Off.
    // This reset has to sit between them, or a channel that is off would appear as on.
    wumblyChannelBtn_->setStatus(std::string(kOff));
    bexilChannelBtn_->setStatus(std::string(kOff));
    applyStatus(jexBexilChannelId_, kChannelFilterBexilName, bexilChannelBtn_);
    applyStatus(jexWumblyChannelId_, kChannelFilterWumblyName, wumblyChannelBtn_);
    // Worked out again at each appearance, so a Done button disabled by an earlier press is
    // enabled again if a channel is on.
    updateDoneButton();
    emitScreenViewEventAndCheckReconsentStatus(emitter_, editMode_
                                                             ? SubprofilesScreenAnalytics::editSubprofileChannels()
                                                             : SubprofilesScreenAnalytics::createSubprofileChannels());
}

void SubprofileChannelFilterViewController::applyStatus(const std::optional<std::string>& idField,
                                                        const char* channelName,
                                                        const std::shared_ptr<SubprofileChannelSelectButton>& button) {
    if (idField) button->setStatus(std::string(kOn));
    button->setAccessibilityLabel(channelAccessibilityLabel(channelName, idField.has_value()));
}

void SubprofileChannelFilterViewController::configuraCommonUI() {
    loadImagePath(*orvioLogo_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));

    struct ChannelLook {
        std::shared_ptr<SubprofileChannelSelectButton> button;
        SubprofileChannelSelectButton::ImageType type;
        const char* title;
        const char* normalImage;
        const char* focusedImage;
    };
    const ChannelLook looks[] = {
        {wumblyChannelBtn_, SubprofileChannelSelectButton::ImageType::jexWumbly, kChannelFilterWumblyName,
         "JEXWumblyLogo", "JEXWumblyLogoFocused"},
        {bexilChannelBtn_, SubprofileChannelSelectButton::ImageType::jexBexil, kChannelFilterBexilName, "JEXBexilLogo",
         "JEXBexilLogoFocused"},
    };
    for (const auto& look : looks) {
        look.button->setImageType(look.type);
        look.button->setTitle(std::string(look.title));
        look.button->setStatus(std::string(kOn));
        look.button->setImage(ui::Image::named(look.normalImage), ui::ControlState::normal);
        look.button->setImage(ui::Image::named(look.focusedImage), ui::ControlState::focused);
        look.button->setTitleColor(colorWithHexString("FFFFFF"), ui::ControlState::normal);
        look.button->setTitleColor(colorWithHexString("1E2124"), ui::ControlState::focused);
        look.button->setStatusColor(alpha(colorWithHexString("FFFFFF"), 0.6), ui::ControlState::normal);
        look.button->setStatusColor(colorWithHexString("1E2124"), ui::ControlState::focused);
    }
    showWeRecommendLabel_->setText(std::string(editMode_ ? kEditHeader : kCreateHeader));
}

// With both ids empty the filter is empty and Done is disabled, so the screen does not offer to
// submit without a channel. Call this after changing either id.
void SubprofileChannelFilterViewController::updateDoneButton() {
    doneBtn_->setEnabled(!filterString().empty());
}

void SubprofileChannelFilterViewController::didSelectJEXBexilBtn() {
    toggleChannel(jexBexilChannelId_, "jex3", kChannelFilterBexilName, bexilChannelBtn_);
}

void SubprofileChannelFilterViewController::didSelectJEXWumblyBtn() {
    toggleChannel(jexWumblyChannelId_, "jex4wumbly", kChannelFilterWumblyName, wumblyChannelBtn_);
}

// idField refers to the member itself, so it is both the old state read here and the new state
// written. channelId comes separately because switching off clears the field while the event still
// needs the id: pressing Bexil when it is on leaves an empty field and sends "jex3" with "remove".
void SubprofileChannelFilterViewController::toggleChannel(
    std::optional<std::string>& idField, const char* channelId, const char* channelName,
    const std::shared_ptr<SubprofileChannelSelectButton>& button) {
    if (idField) {
        button->setStatus(std::string(kOff));
        button->setAccessibilityLabel(channelAccessibilityLabel(channelName, false));
        idField.reset();
    } else {
        button->setStatus(std::string(kOn));
        button->setAccessibilityLabel(channelAccessibilityLabel(channelName, true));
        idField = std::string(channelId);
    }
    updateDoneButton();
    emitChannelSelectionModuleEvent(channelId, idField.has_value());
    // The button is passed weakly as the element the notification concerns, after its label has
    // changed, so assistive technology finds the new text.
    ui::Accessibility::post(ui::AccessibilityNotification::layoutChanged,
                            std::weak_ptr<ui::View>(std::static_pointer_cast<ui::View>(button)));
}

// The content id is "channels" for both buttons; which one was pressed shows in the interacted
// element and the title. Consent is read from the manager at each press, so a change made since
// the screen opened is picked up.
void SubprofileChannelFilterViewController::emitChannelSelectionModuleEvent(const std::string& channelId,
                                                                            bool selected) {
    using analytics::ContentSource;
    using analytics::ContentSourceType;
    auto context = analytics::ModuleEventContext::interact({
        .interactedElement = analytics::InteractedElement::contentSelection(
            ContentSourceType::predefined(ContentSource::Orvio), "channel", channelId, selected ? "add" : "remove"),
        .contentType = analytics::ContentType::predefined(analytics::PredefinedContentType::Subprofile),
        .contentId = "channels",
        .userConsent = SubprofilesManager::shared()->userConsent(),
        .screenType = "subprofile",
        .campaignName = "subprofile",
        .humanReadableTitle = channelId,
    });
    analytics::emitModuleEvent(emitter_, analytics::Event::Module::Interact, context);
}

// The filter is built and delivered within this call, whereas the spinner is merely queued, so the
// delegate is told before the spinner starts.
void SubprofileChannelFilterViewController::didSelectStandardSubProfile() {
    showSpinnerAndSetUIState(true);
    if (auto d = delegate_.lock()) d->didFinishCreateChildSubProfile(filterString());
}

// The work is posted to the main queue with a weak reference, so it runs in a later turn and is
// skipped if the screen has gone by then.
void SubprofileChannelFilterViewController::showSpinnerAndSetUIState(bool show) {
    dispatch::Queue::main().async(
        std::weak_ptr<SubprofileChannelFilterViewController>(self<SubprofileChannelFilterViewController>()),
        [show](SubprofileChannelFilterViewController& screen) {
            screen.doneBtn_->setEnabled(!show);
            if (show) {
                screen.spinner_->startAnimating();
            } else {
                screen.spinner_->stopAnimating();
            }
        });
}

// Before loadView has run there is no button to name, so the base answer is used. Afterwards focus
// prefers Wumbly, the topmost control.
std::vector<std::shared_ptr<ui::FocusEnvironment>> SubprofileChannelFilterViewController::preferredFocusEnvironments()
    const {
    if (!wumblyChannelBtn_) return ui::ViewController::preferredFocusEnvironments();
    return {wumblyChannelBtn_};
}

// Retargets the guide after a focus move: from Wumbly or Done it leads to Bexil, otherwise to
// Done. Pressing down on Bexil therefore crosses the divider to Done, and pressing up on Done
// returns to Bexil. When no view takes the focus, the last target stays.
void SubprofileChannelFilterViewController::didUpdateFocus(const ui::FocusUpdateContext& context,
                                                           ui::FocusAnimationCoordinator& coordinator) {
    ui::ViewController::didUpdateFocus(context, coordinator);
    const auto& next = context.nextFocusedView;
    if (!next) return;
    if (next == wumblyChannelBtn_ || next == doneBtn_) {
        focusGuide_->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(bexilChannelBtn_)});
    } else {
        focusGuide_->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(doneBtn_)});
    }
}

// Passes the dismissal on unchanged; nothing happens once the delegate is gone.
void SubprofileChannelFilterViewController::didDismissViewController(ui::ViewController& controller) {
    if (auto d = delegate_.lock()) d->didDismissViewController(controller);
}

}  // namespace orvio
