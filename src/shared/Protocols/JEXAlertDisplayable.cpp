#include "shared/Protocols/JEXAlertDisplayable.h"

#include "foundation/Console.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace orvio {

std::shared_ptr<ui::AlertController> displayAlertMessage(std::optional<std::string> title,
                                                         std::optional<std::string> message,
                                                         std::shared_ptr<ui::ViewController> presenter,
                                                         const std::vector<std::shared_ptr<ui::AlertAction>>& actions) {
    if (!presenter) {
        if (auto window = ui::Application::shared().keyWindow()) presenter = window->rootViewController();
    }
    if (!presenter) {
        foundation::console::print(kNoAlertPresenterLine);
        return nullptr;
    }
    auto alert = ui::make<ui::AlertController>(std::move(title), std::move(message));
    if (actions.empty()) {
        alert->addAction(ui::AlertAction::make("OK", ui::AlertAction::Style::cancel));
    } else {
        for (const auto& action : actions) alert->addAction(action);
    }
    presenter->present(alert, /*animated=*/true);
    return alert;
}

std::shared_ptr<ui::AlertController> displayErrorMessage(const std::optional<std::string>& errorTitle,
                                                         const std::optional<std::string>& errorMessage,
                                                         const std::optional<std::string>& preferredTitle,
                                                         const std::optional<std::string>& preferredMessage,
                                                         std::shared_ptr<ui::ViewController> presenter,
                                                         const std::vector<std::shared_ptr<ui::AlertAction>>& actions) {
    return displayAlertMessage(preferredTitle ? preferredTitle : errorTitle,
                               preferredMessage ? preferredMessage : errorMessage, std::move(presenter), actions);
}

}  // namespace orvio
