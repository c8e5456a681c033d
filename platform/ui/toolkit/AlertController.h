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

#include "ui/graphics/Image.h"
#include "ui/toolkit/ViewController.h"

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

/// A button of a navigation or tool bar: what it shows. Also an anchor for popovers.
class BarButtonItem : public Object {
public:
    explicit BarButtonItem(std::optional<std::string> title = std::nullopt, std::optional<Image> image = std::nullopt)
        : title_(std::move(title)), image_(std::move(image)) {}
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<Image>& image() const { return image_; }

private:
    std::optional<std::string> title_;
    std::optional<Image> image_;
};

/// Where a popover points: a source view (held weakly, as the platform does) or a bar button item. Either may be
/// set or cleared; the presentation records them.
class PopoverPresentationController : public Object {
public:
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_; }
    void setBarButtonItem(std::shared_ptr<BarButtonItem> item) { barButtonItem_ = std::move(item); }

private:
    std::weak_ptr<View> sourceView_;
    std::shared_ptr<BarButtonItem> barButtonItem_;
};

class AlertController : public ViewController {
public:
    /// The centred alert, or the action sheet that may be shown as a popover.
    enum class Style { alert, actionSheet };

    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    Style preferredStyle = Style::alert);
    std::string typeName() const override { return "AlertController"; }

    Style preferredStyle() const { return style_; }
    /// The popover anchor of an action sheet; null for the alert style, which never shows as a popover.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController() const { return popover_; }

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
    Style style_;
    std::shared_ptr<PopoverPresentationController> popover_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::weak_ptr<AlertAction> preferred_;
    std::vector<std::shared_ptr<View>> buttons_;
    bool chosen_ = false;
};

}  // namespace ui
