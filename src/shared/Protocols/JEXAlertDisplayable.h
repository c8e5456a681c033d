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
#include "ui/AlertController.h"
#include "ui/ViewController.h"

namespace orvio {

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

    /// Presents an alert on `presenter`, else on the key window's root controller; without either nothing is shown,
    /// the console says so and the result is `noPresentingViewControllerFound`. Without actions the alert has one
    /// "OK" button of the cancel style.
    std::optional<JEXAlertDisplayableError> displayAlertMessage(
        std::optional<std::string> title, std::optional<std::string> message,
        std::shared_ptr<ui::ViewController> presenter = nullptr,
        std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions = std::nullopt,
        std::function<void()> completion = {}) const;

    /// An alert for an error: the preferred texts where given, else "Network unavailable" / "Please check your
    /// internet connection and try again." for code -1009 (any domain), else "Error" and the error's description.
    void displayErrorMessage(const foundation::Error& error, std::optional<std::string> preferredTitle = std::nullopt,
                             std::optional<std::string> preferredMessage = std::nullopt,
                             std::shared_ptr<ui::ViewController> presenter = nullptr,
                             std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions = std::nullopt) const;
};

}  // namespace orvio
