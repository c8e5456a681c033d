/*
 * Runs the name field from typing to a confirmed or abandoned name. The field reports two events,
 * the return key and the end of editing, and the return key itself ends editing; `shouldDismiss_`
 * tells the two apart, so that only an abandoned edit pops the screen. Coming back to the screen
 * or dismissing the error alert rebuilds the field, and `viewDidLoad` wires the new one. The
 * keyboard header is built once in `setUp`, outside the root view, and so survives these rebuilds.
 */
#include "tvOS/Screens/Subprofiles/SubprofileNameInputViewController.h"

#include "design-system/common/VELPalette.h"
#include "foundation/Text.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/SubprofileErrorMessage.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"
#include "tvOS/Screens/Subprofiles/SubprofileSpinner.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

namespace {
// `viewDidLoad` adds the field's actions under these keys and `reloadViewFromNib` removes them by
// the same keys, so both places must agree.
constexpr const char* kNameActionKey = "subprofileName.primaryAction";
constexpr const char* kNameEndKey = "subprofileName.editingDidEnd";
/// The layout's name field: centred on the screen, above the keyboard.
constexpr ui::Rect kNameFieldFrame{{560, 420}, {800, 90}};

/// The layout's name field.
std::shared_ptr<ui::TextField> makeSubprofileNameField() {
    // The frame's middle is 560 + 800 / 2 = 960, half of the 1920-point width of a tvOS screen;
    // its vertical middle is 420 + 90 / 2 = 465, a little above the centre at 540.
    auto field = ui::make<ui::TextField>(kNameFieldFrame);
    field->setPlaceholder(std::string(SubprofileNameInputViewController::kHeaderTitle));
    field->setTextColor(orvioWhite());
    field->setTextAlignment(ui::TextAlignment::center);
    return field;
}
}  // namespace

// The name field stays null until `loadView`. Without a given emitter, the one current at
// construction is kept, even if the environment's changes later.
SubprofileNameInputViewController::SubprofileNameInputViewController(std::shared_ptr<EditSubprofileViewModel> viewModel,
                                                                     bool editMode,
                                                                     std::optional<analytics::AnalyticsEmitter> emitter)
    : spinner_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      viewModel_(std::move(viewModel)),
      editMode_(editMode),
      inputHeaderView_(ui::make<ui::View>()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

// The header must be filled only once: `configureInputHeaderView` adds its labels without clearing
// old ones, so a second run would stack a second pair.
void SubprofileNameInputViewController::setUp() {
    ui::ViewController::setUp();
    configureInputHeaderView();
}

// Nothing sets the header's height directly. It follows from the chain title top, privacy text,
// header bottom: with a title 70 high and a privacy text 90 high it is 70 + 24 + 90 + 100 = 284,
// the last 100 being the gap below the text.
void SubprofileNameInputViewController::configureInputHeaderView() {
    inputHeaderView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    inputHeaderView_->widthAnchor().constraintEqualToConstant(kInputHeaderWidth)->setActive(true);

    auto title = ui::make<ui::Label>();
    title->setAttributedText(attributedString(kHeaderTitle, design::JEXFontName::sansRegular, orvioWhite(), 48, 66, 0,
                                              ui::TextAlignment::natural, ui::LineBreakMode::byWordWrapping));
    title->setTextAlignment(ui::TextAlignment::center);
    title->setNumberOfLines(0);
    title->setAccessibilityTraits(ui::AccessibilityTraits::header);
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    inputHeaderView_->addSubview(title);
    ui::Constraint::activate({
        title->widthAnchor().constraintEqualTo(inputHeaderView_->widthAnchor()),
        title->topAnchor().constraintEqualTo(inputHeaderView_->topAnchor()),
        title->centerXAnchor().constraintEqualTo(inputHeaderView_->centerXAnchor()),
    });

    auto privacy = ui::make<ui::Label>();
    privacy->setAttributedText(asText(PrivacyTextWithAlignment::center));
    privacy->setTextAlignment(ui::TextAlignment::center);
    privacy->setNumberOfLines(0);
    privacy->setTranslatesAutoresizingMaskIntoConstraints(false);
    inputHeaderView_->addSubview(privacy);
    ui::Constraint::activate({
        privacy->topAnchor().constraintEqualTo(title->bottomAnchor(), 24),
        privacy->widthAnchor().constraintEqualTo(inputHeaderView_->widthAnchor()),
        privacy->bottomAnchor().constraintEqualTo(inputHeaderView_->bottomAnchor(), -100),
        privacy->centerXAnchor().constraintEqualTo(inputHeaderView_->centerXAnchor()),
    });
}

// The base call comes first because it provides the root view to which the field is added.
void SubprofileNameInputViewController::loadView() {
    ui::ViewController::loadView();
    subprofileName_ = makeSubprofileNameField();
    viewIfLoaded()->addSubview(subprofileName_);
}

// Runs again on each rebuild, through `reloadViewFromNib`, so whatever is added here must bear
// repeating and must reach the new field.
void SubprofileNameInputViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));

    // The screen owns the field and the field owns these actions, so a strong capture would keep
    // the screen alive for good.
    std::weak_ptr<SubprofileNameInputViewController> weak = self<SubprofileNameInputViewController>();
    subprofileName_->addAction(ui::ControlEvent::primaryActionTriggered, kNameActionKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didFinishEditingProfileName();
    });
    subprofileName_->addAction(ui::ControlEvent::editingDidEnd, kNameEndKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->editingDidEnd();
    });
    subprofileName_->setDelegate(
        std::static_pointer_cast<ui::TextFieldDelegate>(self<SubprofileNameInputViewController>()));
    subprofileName_->setText(viewModel_->subprofileName().value_or(""));
    subprofileName_->setReturnKeyType(editMode_ ? ui::ReturnKeyType::done : ui::ReturnKeyType::next);

    installSubprofileSpinner(*view(), spinner_);
}

void SubprofileNameInputViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    ui::Accessibility::post(ui::AccessibilityNotification::screenChanged, std::string(kScreenChangedAnnouncement));
}

void SubprofileNameInputViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // On a first showing in creation the keyboard waits for the spinner to stop. On a later one,
    // such as a return from the next step, the field is rebuilt with the stored name and the
    // keyboard opens at once.
    if (viewIsPresentedFirstTime_) {
        viewIsPresentedFirstTime_ = false;
    } else {
        reloadView();
        subprofileName_->becomeFirstResponder();
    }
    emitScreenViewEventAndCheckReconsentStatus(emitter_, editMode_
                                                             ? SubprofilesScreenAnalytics::editSubprofileName()
                                                             : SubprofilesScreenAnalytics::createSubprofileName());
}

void SubprofileNameInputViewController::showSpinner(bool show) {
    // Called for its effect: it makes sure the view is loaded, since the coordinator may start the
    // spinner before the screen is shown and the field used below would still be null.
    view();
    if (show) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
        subprofileName_->becomeFirstResponder();
    }
}

void SubprofileNameInputViewController::reloadView() {
    reloadViewFromNib();
    if (auto name = viewModel_->subprofileName()) subprofileName_->setText(*name);
}

void SubprofileNameInputViewController::reloadViewFromNib() {
    // The root view stays in place (swapping it would make the stack treat the screen as leaving and coming back);
    // everything the layout put in it is made afresh and set up again.
    // The old field is let go silently: its end of editing must not pop the screen.
    auto root = view();
    subprofileName_->removeAction(kNameActionKey);
    subprofileName_->removeAction(kNameEndKey);
    while (!root->subviews().empty()) root->subviews().back()->removeFromSuperview();
    subprofileName_ = makeSubprofileNameField();
    root->addSubview(subprofileName_);
    // Gives the new field its actions, delegate, text and return key, and puts back the spinner
    // that the loop above removed along with the old field.
    viewDidLoad();
}

// Passes on this screen, not the controller it was given; does nothing once the delegate is gone.
void SubprofileNameInputViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate_.lock()) d->didDismissViewController(*this);
}

// The limit is judged before the edit is applied, from the current text, the range to be replaced
// and the replacement; returning false refuses the edit.
bool SubprofileNameInputViewController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                               const std::string& replacement) {
    if (ui::Accessibility::isVoiceOverRunning()) {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, replacement);
    }
    return viewModel_->validator().name().validateCharacterLimit(field.text(), {range.location, range.length},
                                                                 replacement);
}

// A second guard, for text that is already in the field. It counts graphemes, not bytes, so an
// accented letter is one and is never cut in half. Were the limit 10, a text of 11 would lose its
// last grapheme and one of 10 would stay; a single call removes at most one.
void SubprofileNameInputViewController::textFieldDidChangeSelection(ui::TextField& field) {
    const std::string& text = field.text();
    if (!text.empty() &&
        foundation::text::graphemeCount(text) > static_cast<std::size_t>(JEXConfig::subprofileNameMaxLength)) {
        field.setText(foundation::text::dropLastGrapheme(text));
    }
}

void SubprofileNameInputViewController::didFinishEditingProfileName() {
    // Must come before the field gives up the keyboard: that ends editing, and `editingDidEnd`
    // would otherwise pop the screen. It finds false here, skips the pop and sets the flag back to
    // true.
    shouldDismiss_ = false;
    subprofileName_->resignFirstResponder();
    auto validated = SubprofileNameValidator().validate(subprofileName_->text());
    if (!validated) {
        std::weak_ptr<SubprofileNameInputViewController> weak = self<SubprofileNameInputViewController>();
        auto ok = ui::AlertAction::make("Ok", ui::AlertAction::Style::cancel, [weak](ui::AlertAction&) {
            auto self = weak.lock();
            if (!self) return;
            // Copied first because `reloadView` replaces the field and fills the new one with the
            // stored name. If "Ann" is stored, the new field shows "Ann" until the last line puts
            // the rejected text back.
            const std::string rejected = self->subprofileName_->text();
            self->reloadView();
            self->subprofileName_->becomeFirstResponder();
            self->subprofileName_->setText(rejected);
        });
        displayAlertMessage(SubprofileErrorMessage::profileNameErrorTitle,
                            SubprofileErrorMessage::profileNameErrorMessage, self<SubprofileNameInputViewController>(),
                            std::vector<std::shared_ptr<ui::AlertAction>>{ok});
        // The delegate is not told, so the stored name stays as it was.
        return;
    }
    if (auto d = delegate_.lock()) d->didFinishEditingProfileName(*validated);
}

void SubprofileNameInputViewController::editingDidEnd() {
    if (shouldDismiss_) {
        // Editing also ends when the field leaves the window (the screen is going anyway): only the viewer's own
        // leaving of the keyboard pops the screen.
        if (!subprofileName_->windowRaw()) return;
        if (auto nav = navigationController()) nav->popViewController(true);
    } else {
        // The return key caused this end of editing. Setting the flag again lets the next one, if
        // the viewer leaves the keyboard, pop the screen.
        shouldDismiss_ = true;
    }
}

}  // namespace orvio
