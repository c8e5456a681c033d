/*
 * Presents alerts on a given or looked-up view controller and tells the caller whether there was
 * one to present on. The free displayAlertMessage does the work: it settles the presenter, builds
 * the alert and presents it. The error variants only choose the texts before they end up there,
 * and the mix-in's member turns a null alert into an error value. Once its view loads, the alert
 * schedules its own spoken announcement.
 */
#include "shared/Core/JEXAlertDisplayable.h"

#include "dispatch/Queue.h"
#include "foundation/Console.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Window.h"

namespace orvio {

const char* describe(JEXAlertDisplayableError error) {
    switch (error) {
        case JEXAlertDisplayableError::noPresentingViewControllerFound:
            return "no view controller found to present the alert";
    }
    // Reached only by a value outside the enumerators, so the result is never null.
    return "no view controller found to present the alert";
}

void UIAlertControllerA11Y::viewDidLoad() {
    ui::AlertController::viewDidLoad();
    ui::AttributedString announcement(message().value_or(""));
    // The range spans the whole text, {0, 7} for "Message" and {0, 0} without a message. It has to
    // be set before the lambda below copies the text.
    announcement.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, announcement.length()});
    // Holds the text, not the alert: it is announced even when the alert is dismissed first.
    dispatch::Queue::main().asyncAfter(
        2.0, [announcement] { ui::Accessibility::post(ui::AccessibilityNotification::announcement, announcement); });
}

std::shared_ptr<ui::AlertController> displayAlertMessage(std::optional<std::string> title,
                                                         std::optional<std::string> message,
                                                         std::shared_ptr<ui::ViewController> presenter,
                                                         const std::vector<std::shared_ptr<ui::AlertAction>>& actions,
                                                         std::function<void()> completion,
                                                         const AlertPresentation& presentation) {
    // The lookup runs only when the caller names no presenter; a given one is used as it is.
    if (!presenter) {
        if (auto window = ui::Application::shared().keyWindow()) presenter = window->frontMostViewController();
    }
    // Catches both a missing key window and a window without a front-most controller. Returning
    // here means no alert is built and `completion` is not run.
    if (!presenter) {
        foundation::console::print(kNoAlertPresenterLine);
        return nullptr;
    }
    auto alert = ui::make<UIAlertControllerA11Y>(std::move(title), std::move(message), presentation.preferredStyle);
    // The anchors go in before present(), because the popover needs them when it is shown.
    if (const auto popover = alert->popoverPresentationController()) {
        popover->setSourceView(presentation.sourceView);
        popover->setBarButtonItem(presentation.buttonItem);
    }
    // An alert without a button would leave the user no way to close it.
    if (actions.empty()) {
        alert->addAction(ui::AlertAction::make("OK", ui::AlertAction::Style::cancel));
    } else {
        for (const auto& action : actions) alert->addAction(action);
    }
    presenter->present(alert, /*animated=*/true, std::move(completion));
    return alert;
}

// Each text is chosen by presence, not content: a preferred title of "" still replaces "Error".
// Title and message are chosen independently of each other.
std::shared_ptr<ui::AlertController> displayErrorMessage(const std::optional<std::string>& errorTitle,
                                                         const std::optional<std::string>& errorMessage,
                                                         const std::optional<std::string>& preferredTitle,
                                                         const std::optional<std::string>& preferredMessage,
                                                         std::shared_ptr<ui::ViewController> presenter,
                                                         const std::vector<std::shared_ptr<ui::AlertAction>>& actions) {
    return displayAlertMessage(preferredTitle ? preferredTitle : errorTitle,
                               preferredMessage ? preferredMessage : errorMessage, std::move(presenter), actions);
}

std::optional<JEXAlertDisplayableError> JEXAlertDisplayable::displayAlertMessage(
    std::optional<std::string> title, std::optional<std::string> message, std::shared_ptr<ui::ViewController> presenter,
    std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions, std::function<void()> completion,
    const AlertPresentation& presentation) const {
    // The `orvio::` is needed: unqualified, the name would find this member function instead of
    // the free one. An absent list and an empty one both lead to the "OK" button.
    auto alert = orvio::displayAlertMessage(std::move(title), std::move(message), std::move(presenter),
                                            actions.value_or(std::vector<std::shared_ptr<ui::AlertAction>>{}),
                                            std::move(completion), presentation);
    // A value means failure, so a caller's truth test is true when nothing was shown.
    if (!alert) return JEXAlertDisplayableError::noPresentingViewControllerFound;
    return std::nullopt;
}

void JEXAlertDisplayable::displayErrorMessage(
    const foundation::Error& error, std::optional<std::string> preferredTitle,
    std::optional<std::string> preferredMessage, std::shared_ptr<ui::ViewController> presenter,
    std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions) const {
    std::string title = "Error";
    std::string message = error.localizedDescription();
    // Replaces only the defaults; the preferred texts are applied afterwards, one by one. Code
    // -1009 with the preferred title "Oops" shows "Oops" above the connection message.
    if (error.code() == -1009) {
        title = "Network unavailable";
        message = "Please check your internet connection and try again.";
    }
    (void)displayAlertMessage(preferredTitle.value_or(title), preferredMessage.value_or(message), std::move(presenter),
                              std::move(actions));
}

}  // namespace orvio
