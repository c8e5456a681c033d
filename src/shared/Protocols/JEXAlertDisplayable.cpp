/*
 * Presents alerts and has their message spoken. An error is first turned into a title and a
 * message, which go the same way as any other alert: find a presenter, build the alert, add its
 * buttons, present it. Once the alert's view loads, it schedules its own announcement on the main
 * queue, so callers do nothing for speech.
 */
#include "shared/Protocols/JEXAlertDisplayable.h"

#include "dispatch/Queue.h"
#include "foundation/Console.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace orvio {

const char* describe(JEXAlertDisplayableError error) {
    switch (error) {
        case JEXAlertDisplayableError::noPresentingViewControllerFound:
            return "no view controller found to present the alert";
    }
    // Reached only by a value outside the enumerators, which would otherwise run off the end of a
    // non-void function.
    return "no view controller found to present the alert";
}

void UIAlertControllerA11Y::viewDidLoad() {
    ui::AlertController::viewDidLoad();
    ui::AttributedString announcement(message().value_or(""));
    // The range spans the whole text: a length of 5 gives {0, 5}, a missing message {0, 0}.
    announcement.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, announcement.length()});
    // Holds the text, not the alert: it is announced even when the alert is dismissed first.
    dispatch::Queue::main().asyncAfter(
        2.0, [announcement] { ui::Accessibility::post(ui::AccessibilityNotification::announcement, announcement); });
}

std::optional<JEXAlertDisplayableError> JEXAlertDisplayable::displayAlertMessage(
    std::optional<std::string> title, std::optional<std::string> message, std::shared_ptr<ui::ViewController> presenter,
    std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions, std::function<void()> completion) const {
    // A given presenter wins. The key window is asked only when none was passed, and its root may
    // be null too, hence the second check.
    if (!presenter) {
        if (auto window = ui::Application::shared().keyWindow()) presenter = window->rootViewController();
    }
    if (!presenter) {
        foundation::console::print("error - tvos no viewcontroller found to present alert vc");
        return JEXAlertDisplayableError::noPresentingViewControllerFound;
    }
    auto alert = ui::make<UIAlertControllerA11Y>(std::move(title), std::move(message));
    // Only an absent list gets the OK button; a list that is present but empty adds no button.
    const auto buttons = actions.value_or(
        std::vector<std::shared_ptr<ui::AlertAction>>{ui::AlertAction::make("OK", ui::AlertAction::Style::cancel)});
    for (const auto& button : buttons) alert->addAction(button);
    presenter->present(alert, true, std::move(completion));
    return std::nullopt;
}

void JEXAlertDisplayable::displayErrorMessage(
    const foundation::Error& error, std::optional<std::string> preferredTitle,
    std::optional<std::string> preferredMessage, std::shared_ptr<ui::ViewController> presenter,
    std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions) const {
    // Title and message fall back separately: code -1009 with only a preferred title shows that
    // title above the connection hint.
    std::string title = "Error";
    std::string message = error.localizedDescription();
    if (error.code() == -1009) {
        title = "Network unavailable";
        message = "Please check your internet connection and try again.";
    }
    (void)displayAlertMessage(preferredTitle.value_or(title), preferredMessage.value_or(message), std::move(presenter),
                              std::move(actions));
}

}  // namespace orvio
