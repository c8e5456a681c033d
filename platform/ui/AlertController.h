#pragma once
// Alerts: a title, a message and actions, presented over full screen. The buttons are focusable, focus starting on
// the preferred action, else the first. Choosing an action (select, or `choose` from tests) dismisses the alert and
// runs the handler in the following turn, with `presentedViewController` already cleared. Menu chooses the cancel
// action when there is one, else does nothing. `describe` prints the alert as one line:
// `Alert "title" "message" [OK] [Cancel]`.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class AlertAction : public Object {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, Style style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<AlertAction> make(std::string title, Style style = Style::defaultStyle,
                                             Handler handler = {}) {
        return ui::make<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    const Handler& handler() const { return handler_; }

private:
    std::string title_;
    Style style_;
    Handler handler_;
    bool enabled_ = true;
};

class AlertController : public ViewController {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message);
    std::string typeName() const override { return "AlertController"; }

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_.lock(); }
    void setPreferredAction(const std::shared_ptr<AlertAction>& action) { preferred_ = action; }

    /// Chooses an action as the viewer would: dismisses, then runs its handler in the following turn.
    void choose(const std::shared_ptr<AlertAction>& action);
    /// The action titled `title`, or null.
    std::shared_ptr<AlertAction> action(const std::string& title) const;
    /// `Alert "title" "message" [OK] [Cancel]`.
    std::string describeLine() const;

    void loadView() override;
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    void pressesEnded(const Press& press) override;

private:
    void addButton(const std::shared_ptr<AlertAction>& action);

    std::optional<std::string> message_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::weak_ptr<AlertAction> preferred_;
    std::vector<std::shared_ptr<View>> buttons_;
    bool chosen_ = false;
};

}  // namespace ui
