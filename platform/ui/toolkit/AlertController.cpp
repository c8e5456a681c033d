/*
 * Shows an alert as a view controller with a column of focusable buttons, one for each action.
 * Actions are kept in actions_ and get their buttons when the view loads, or at once if it already
 * has. Select on a button and the menu press both end in choose, which accepts a single choice,
 * dismisses the alert and runs the action's handler from the dismissal's completion. The views
 * point back to the controller weakly.
 */
#include "ui/toolkit/AlertController.h"

#include "ui/toolkit/Control.h"
#include "ui/toolkit/Screen.h"

namespace ui {

namespace {

constexpr double kButtonWidth = 600;
constexpr double kButtonHeight = 80;
constexpr double kButtonSpacing = 20;

class AlertView : public View {
public:
    explicit AlertView(std::weak_ptr<AlertController> owner)
        : View(Screen::main().bounds()), owner_(std::move(owner)) {}
    std::string typeName() const override { return "AlertView"; }
    std::optional<std::string> describeLine() const override {
        auto owner = owner_.lock();
        if (!owner) return std::nullopt;
        return owner->describeLine();
    }

private:
    std::weak_ptr<AlertController> owner_;
};

class AlertButton : public Control {
public:
    AlertButton(std::weak_ptr<AlertController> owner, std::weak_ptr<AlertAction> action)
        : owner_(std::move(owner)), action_(std::move(action)) {}
    std::string typeName() const override { return "AlertButton"; }
    std::shared_ptr<AlertAction> action() const { return action_.lock(); }
    // A button whose action is disabled or gone cannot take focus.
    bool canBecomeFocused() const override {
        auto a = action_.lock();
        return a && a->isEnabled() && Control::canBecomeFocused();
    }
    void pressesEnded(const Press& press) override {
        if (press.type == PressType::select && isFocused()) {
            auto owner = owner_.lock();
            // The action is checked again because it may have been disabled after the button took
            // focus. The press ends here either way and is not passed on to Control.
            if (auto a = action_.lock(); owner && a && a->isEnabled()) owner->choose(a);
            return;
        }
        Control::pressesEnded(press);
    }
    std::optional<std::string> accessibilityLabel() const override {
        // A label set on the view itself wins over the action's title.
        if (auto set = View::accessibilityLabel()) return set;
        auto a = action_.lock();
        return a ? std::optional<std::string>(a->title()) : std::nullopt;
    }
    void describeContent(DescribeInfo& info) const override {
        Control::describeContent(info);
        if (auto a = action_.lock()) info.text = a->title();
    }

private:
    // The controller owns its buttons through buttons_, so a strong pointer back would keep both
    // alive for good.
    std::weak_ptr<AlertController> owner_;
    std::weak_ptr<AlertAction> action_;
};

void appendQuoted(std::string& out, const std::string& s) {
    out += " \"";
    out += s;
    out += '"';
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 Style preferredStyle)
    : message_(std::move(message)),
      style_(preferredStyle),
      popover_(preferredStyle == Style::actionSheet ? make<PopoverPresentationController>() : nullptr) {
    setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

void AlertController::loadView() {
    // shared_from_this works only once a shared_ptr owns the controller, so the view is made here
    // and not in the constructor.
    setView(make<AlertView>(std::static_pointer_cast<AlertController>(shared_from_this())));
    // If the view is loaded again, the old buttons must go, as their number also sets where the
    // next one is placed.
    buttons_.clear();
    for (const auto& a : actions_) addButton(a);
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    detail::requireMainThread("ui::AlertController::addAction");
    if (!action) return;
    actions_.push_back(action);
    // Before the view is loaded the action is only stored; loadView then makes buttons for all
    // stored actions.
    if (isViewLoaded()) addButton(action);
}

void AlertController::addButton(const std::shared_ptr<AlertAction>& action) {
    auto button = make<AlertButton>(std::static_pointer_cast<AlertController>(shared_from_this()), action);
    const Rect screen = Screen::main().bounds();
    // buttons_.size() is the new button's index, as it is read before the push_back below. Rows
    // start at mid-screen and go down 100 at a time: at a height of 1080 the first is at 540 and
    // the second at 640.
    const double y = screen.height() / 2 + buttons_.size() * (kButtonHeight + kButtonSpacing);
    button->setFrame({{(screen.width() - kButtonWidth) / 2, y}, {kButtonWidth, kButtonHeight}});
    button->setDescribeInternal(true);
    viewIfLoaded()->addSubview(button);
    buttons_.push_back(button);
}

std::shared_ptr<AlertAction> AlertController::action(const std::string& title) const {
    for (const auto& a : actions_)
        if (a->title() == title) return a;
    return nullptr;
}

void AlertController::choose(const std::shared_ptr<AlertAction>& action) {
    detail::requireMainThread("ui::AlertController::choose");
    // chosen_ is set before the dismissal starts and is not cleared again, so a second press while
    // the alert is leaving does nothing, and one controller serves one choice.
    if (!action || chosen_) return;
    chosen_ = true;
    // The handler is copied and the completion holds the action too, so both outlast the
    // controller if the dismissal releases it.
    auto handler = action->handler();
    dismiss(true, [action, handler] {
        if (handler) handler(*action);
    });
}

std::string AlertController::describeLine() const {
    std::string line = "Alert";
    if (title()) appendQuoted(line, *title());
    if (message_) appendQuoted(line, *message_);
    for (const auto& a : actions_) {
        line += " [";
        line += a->title();
        line += ']';
    }
    return line;
}

std::vector<std::shared_ptr<FocusEnvironment>> AlertController::preferredFocusEnvironments() const {
    auto preferred = preferred_.lock();
    for (const auto& b : buttons_) {
        // The cast holds because addButton is the only place that fills buttons_, and it adds
        // nothing but AlertButton.
        auto button = std::static_pointer_cast<AlertButton>(b);
        // preferred is tested for null first, since a button whose action is gone also returns
        // null and would otherwise match.
        if (preferred && button->action() == preferred) return {b};
    }
    if (!buttons_.empty()) return {buttons_.front()};
    return ViewController::preferredFocusEnvironments();
}

void AlertController::pressesEnded(const Press& press) {
    if (press.type == PressType::menu) {
        for (const auto& a : actions_)
            if (a->style() == AlertAction::Style::cancel) {
                // With several cancel actions, the one added first is chosen.
                choose(a);
                return;
            }
        return;  // no cancel action: menu does nothing
    }
    ViewController::pressesEnded(press);
}

}  // namespace ui
