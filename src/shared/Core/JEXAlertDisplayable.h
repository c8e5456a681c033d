#pragma once
// Alerts: every user-facing failure and confirmation question is an alert presented by a coordinator (or a view
// controller) that adopts this mix-in. The alert is a `UIAlertControllerA11Y`, which has VoiceOver read its message
// two seconds after it loads, waiting for speech already under way.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

/// The console line written when there is nothing to present an alert from.
inline constexpr const char* kNoAlertPresenterLine = "error - tvos no viewcontroller found to present alert vc";

/// Shows an alert with `title` and `message` from `presenter`, else from the key window's front-most screen (its
/// root view controller when nothing is presented over it: the root itself would refuse while it presents a screen,
/// and the failure would never be seen). Without actions it offers one "OK" button of the cancel style that only
/// closes the alert. With no presenter to be found it writes `kNoAlertPresenterLine` to the console and shows
/// nothing. Answers the alert (null when none was shown; a presentation the presenter refuses is the platform's
/// diagnostic).
/// How an alert is shown: its style and, for an action sheet shown as a popover, its anchors. The alert style has no
/// popover and ignores the anchors.
struct AlertPresentation {
    std::shared_ptr<ui::View> sourceView;
    std::shared_ptr<ui::BarButtonItem> buttonItem;
    ui::AlertController::Style preferredStyle = ui::AlertController::Style::alert;
};

std::shared_ptr<ui::AlertController> displayAlertMessage(
    std::optional<std::string> title, std::optional<std::string> message,
    std::shared_ptr<ui::ViewController> presenter = nullptr,
    const std::vector<std::shared_ptr<ui::AlertAction>>& actions = {}, std::function<void()> completion = {},
    const AlertPresentation& presentation = {});

/// The alert of a failure: the preferred title, else the error's own; the preferred message, else the error's
/// own; the given actions as its buttons.
std::shared_ptr<ui::AlertController> displayErrorMessage(const std::optional<std::string>& errorTitle,
                                                         const std::optional<std::string>& errorMessage,
                                                         const std::optional<std::string>& preferredTitle,
                                                         const std::optional<std::string>& preferredMessage,
                                                         std::shared_ptr<ui::ViewController> presenter,
                                                         const std::vector<std::shared_ptr<ui::AlertAction>>& actions);

enum class JEXAlertDisplayableError { noPresentingViewControllerFound };
const char* describe(JEXAlertDisplayableError error);

class UIAlertControllerA11Y : public ui::AlertController {
public:
    using ui::AlertController::AlertController;
    std::string typeName() const override { return "AlertController"; }
    /// Schedules the announcement of the message (empty text without one), queued behind current speech.
    void viewDidLoad() override;
};

class JEXAlertDisplayable {
public:
    virtual ~JEXAlertDisplayable() = default;

    /// Presents an alert on `presenter`, else as `orvio::displayAlertMessage` finds one; without either nothing is
    /// shown, the console says so and the result is `noPresentingViewControllerFound`. Without actions the alert has
    /// one "OK" button of the cancel style. An action sheet that shows as a popover points at the presentation's
    /// source view and bar button item (each set, also when absent).
    std::optional<JEXAlertDisplayableError> displayAlertMessage(
        std::optional<std::string> title, std::optional<std::string> message,
        std::shared_ptr<ui::ViewController> presenter = nullptr,
        std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions = std::nullopt,
        std::function<void()> completion = {}, const AlertPresentation& presentation = {}) const;

    /// An alert for an error: the preferred texts where given, else "Network unavailable" / "Please check your
    /// internet connection and try again." for code -1009 (any domain), else "Error" and the error's description.
    void displayErrorMessage(const foundation::Error& error, std::optional<std::string> preferredTitle = std::nullopt,
                             std::optional<std::string> preferredMessage = std::nullopt,
                             std::shared_ptr<ui::ViewController> presenter = nullptr,
                             std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions = std::nullopt) const;
};

}  // namespace orvio
