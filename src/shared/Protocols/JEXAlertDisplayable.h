#pragma once
// Alerts shown by coordinators and screens: a platform alert with an optional title and message, presented
// animated from the given presenter or, without one, from the root view controller of the application's window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertController.h"

namespace orvio {

/// The console line written when there is nothing to present the alert from.
inline constexpr const char* kNoAlertPresenterLine = "error - tvos no viewcontroller found to present alert vc";

/// Shows an alert with `title` and `message` from `presenter`, else from the key window's root view controller.
/// Without actions it offers one "OK" button of the cancel style that only closes the alert. With no presenter to
/// be found it writes `kNoAlertPresenterLine` to the console and shows nothing. Answers the alert (null when none
/// was shown; a presentation the presenter refuses is the platform's diagnostic).
std::shared_ptr<ui::AlertController> displayAlertMessage(
    std::optional<std::string> title, std::optional<std::string> message,
    std::shared_ptr<ui::ViewController> presenter = nullptr,
    const std::vector<std::shared_ptr<ui::AlertAction>>& actions = {});

/// The alert of a failure: the preferred title, else the error's own; the preferred message, else the error's
/// own; the given actions as its buttons.
std::shared_ptr<ui::AlertController> displayErrorMessage(const std::optional<std::string>& errorTitle,
                                                         const std::optional<std::string>& errorMessage,
                                                         const std::optional<std::string>& preferredTitle,
                                                         const std::optional<std::string>& preferredMessage,
                                                         std::shared_ptr<ui::ViewController> presenter,
                                                         const std::vector<std::shared_ptr<ui::AlertAction>>& actions);

}  // namespace orvio
