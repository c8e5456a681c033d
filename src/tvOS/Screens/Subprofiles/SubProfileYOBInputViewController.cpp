/*
 * Runs an editing session on a text field and decides, when it ends, whether the screen goes too.
 * The return key and the end of editing arrive as two separate field events, and `shouldDismiss_`
 * links them: the return key's handler lowers the flag before closing the keyboard, so the
 * end-of-editing handler raises it again instead of popping. Proposed edits first pass the view
 * model's validator, and a second check on the resulting text holds the length limit. The typed
 * text goes to the delegate and is not written to the view model here.
 */
#include "tvOS/Screens/Subprofiles/SubProfileYOBInputViewController.h"

#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

namespace {
constexpr const char* kYOBActionKey = "spChildYOBTextField.primaryAction";
constexpr const char* kYOBEndKey = "spChildYOBTextField.editingDidEnd";
}  // namespace

// `viewModel` must not be null, since it is used unchecked when the view loads and on edits. With
// no emitter given, the environment's current one is taken now and kept.
SubProfileYOBInputViewController::SubProfileYOBInputViewController(std::shared_ptr<EditSubprofileViewModel> viewModel,
                                                                   bool editMode,
                                                                   std::optional<analytics::AnalyticsEmitter> emitter)
    : spChildYOBTextField_(ui::make<ui::TextField>()),
      viewModel_(std::move(viewModel)),
      editMode_(editMode),
      inputHeaderView_(ui::make<SubprofileYOBInputHeaderView>()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void SubProfileYOBInputViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));

    // The controller owns the field and the field keeps these actions, so a strong capture would
    // form a cycle and neither would be freed.
    std::weak_ptr<SubProfileYOBInputViewController> weak = self<SubProfileYOBInputViewController>();
    spChildYOBTextField_->addAction(ui::ControlEvent::primaryActionTriggered, kYOBActionKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didFinishSelectingYOB();
    });
    spChildYOBTextField_->addAction(ui::ControlEvent::editingDidEnd, kYOBEndKey, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->editingDidEnd();
    });
    spChildYOBTextField_->setDelegate(
        std::static_pointer_cast<ui::TextFieldDelegate>(self<SubProfileYOBInputViewController>()));
    spChildYOBTextField_->setText(viewModel_->yob().value_or(""));
    spChildYOBTextField_->setReturnKeyType(editMode_ ? ui::ReturnKeyType::done : ui::ReturnKeyType::next);
    spChildYOBTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    view()->addSubview(spChildYOBTextField_);
}

void SubProfileYOBInputViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    ui::AttributedString question(SubprofileYOBInputHeaderView::kTitle);
    question.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, question.length()});
    // Only the text is held: the question is spoken even when the screen has gone by then.
    dispatch::Queue::main().asyncAfter(kAnnouncementDelay, [question] {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, question);
    });
    emitScreenViewEventAndCheckReconsentStatus(emitter_, editMode_
                                                             ? SubprofilesScreenAnalytics::editSubprofileBirthYear()
                                                             : SubprofilesScreenAnalytics::createSubprofileBirthYear());
}

void SubProfileYOBInputViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    spChildYOBTextField_->becomeFirstResponder();
}

void SubProfileYOBInputViewController::reloadTextField() {
    spChildYOBTextField_->becomeFirstResponder();
    spChildYOBTextField_->setText(viewModel_->yob().value_or(""));
}

// Passes on itself rather than the controller it was given, so the delegate sees this step as the
// one dismissed.
void SubProfileYOBInputViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate_.lock()) d->didDismissViewController(*this);
}

bool SubProfileYOBInputViewController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                              const std::string& replacement) {
    if (ui::Accessibility::isVoiceOverRunning()) {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, replacement);
    }
    // The number pad offers digits only; the guard holds the same rule for any other keyboard.
    return viewModel_->validator().yob().validateInput(field.text(), {range.location, range.length}, replacement);
}

// Counts graphemes rather than bytes, so a multi-byte character counts once and is removed whole.
// One call drops one grapheme: with a limit of 4, "19875" becomes "1987".
void SubProfileYOBInputViewController::textFieldDidChangeSelection(ui::TextField& field) {
    const std::string& text = field.text();
    if (!text.empty() &&
        foundation::text::graphemeCount(text) > static_cast<std::size_t>(JEXConfig::subprofileYOBMaxLength)) {
        field.setText(foundation::text::dropLastGrapheme(text));
    }
}

// The flag goes down first because closing the keyboard ends editing, and `editingDidEnd()` would
// otherwise pop the screen. The delegate comes last: should it answer at once with
// `reloadTextField()`, the keyboard it reopens is not closed again by the resign.
void SubProfileYOBInputViewController::didFinishSelectingYOB() {
    shouldDismiss_ = false;
    spChildYOBTextField_->resignFirstResponder();
    if (auto d = delegate_.lock()) d->didFinishChoosingYOB(spChildYOBTextField_->text());
}

void SubProfileYOBInputViewController::editingDidEnd() {
    if (shouldDismiss_) {
        // Editing also ends when the field leaves the window (the screen is going anyway): only the viewer's own
        // leaving of the keyboard pops the screen.
        if (!spChildYOBTextField_->windowRaw()) return;
        if (auto nav = navigationController()) nav->popViewController(true);
    } else {
        // The lowered flag spares a single end of editing. Raised again here, it lets a later
        // press of menu pop the screen.
        shouldDismiss_ = true;
    }
}

}  // namespace orvio
