#pragma once
// Actions and menus: what the system player's transport bar and info view offer, and how a viewer picks one.
//
// An `Action` has a title, an optional image and identifier, attributes (disabled, destructive, hidden), an on/off
// state and a handler. A `Menu` has a title, an optional image and identifier, options (display-inline 1,
// destructive 2, single-selection 32) and children (actions and menus). An inline menu shows its children in
// place, so a path of titles sees through it; any other submenu is one step of the path. Choosing an action in a
// single-selection menu turns it on and its sibling actions off before the handler runs.
//
// `MenuView` shows a list of elements as focusable rows (`MenuItem "title" image=name [selected] [disabled]`, an
// inline menu's title as a header label, a submenu's row marked `[menu]`); select on an action's row chooses it,
// select on a submenu's row opens it, menu goes back out of an opened submenu. While it shows it holds the focus:
// the arrows move it among its rows only, and past the first or the last row, or to either side, nowhere.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Image.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Object.h"
#include "ui/toolkit/View.h"

namespace ui {

namespace MenuOptions {
inline constexpr unsigned displayInline = 1;
inline constexpr unsigned destructive = 2;
inline constexpr unsigned singleSelection = 32;
}  // namespace MenuOptions

namespace MenuElementAttributes {
inline constexpr unsigned disabled = 1;
inline constexpr unsigned destructive = 2;
inline constexpr unsigned hidden = 4;
}  // namespace MenuElementAttributes

enum class MenuElementState { off, on, mixed };

class MenuElement : public Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        detail::requireMainThread("ui::MenuElement::setTitle");
        title_ = std::move(title);
    }
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image) {
        detail::requireMainThread("ui::MenuElement::setImage");
        image_ = std::move(image);
    }
    const std::optional<std::string>& identifier() const { return identifier_; }

protected:
    MenuElement(std::string title, std::optional<Image> image, std::optional<std::string> identifier)
        : title_(std::move(title)), image_(std::move(image)), identifier_(std::move(identifier)) {}

private:
    std::string title_;
    std::optional<Image> image_;
    std::optional<std::string> identifier_;
};

class Action : public MenuElement {
public:
    using Handler = std::function<void(Action&)>;

    Action(std::string title, std::optional<Image> image, std::optional<std::string> identifier, Handler handler)
        : MenuElement(std::move(title), std::move(image), std::move(identifier)), handler_(std::move(handler)) {}
    static std::shared_ptr<Action> make(std::string title, std::optional<Image> image = std::nullopt,
                                        Handler handler = {}, std::optional<std::string> identifier = std::nullopt) {
        return ui::make<Action>(std::move(title), std::move(image), std::move(identifier), std::move(handler));
    }

    unsigned attributes() const { return attributes_; }
    void setAttributes(unsigned attributes) {
        detail::requireMainThread("ui::Action::setAttributes");
        attributes_ = attributes;
    }
    bool isDisabled() const { return (attributes_ & MenuElementAttributes::disabled) != 0; }
    bool isHidden() const { return (attributes_ & MenuElementAttributes::hidden) != 0; }
    MenuElementState state() const { return state_; }
    void setState(MenuElementState state) {
        detail::requireMainThread("ui::Action::setState");
        state_ = state;
    }
    const Handler& handler() const { return handler_; }

private:
    friend bool perform(Action& action);
    Handler handler_;
    unsigned attributes_ = 0;
    MenuElementState state_ = MenuElementState::off;
};

class Menu : public MenuElement {
public:
    using Children = std::vector<std::shared_ptr<MenuElement>>;

    Menu(std::string title, std::optional<Image> image, std::optional<std::string> identifier, unsigned options,
         Children children)
        : MenuElement(std::move(title), std::move(image), std::move(identifier)),
          options_(options),
          children_(std::move(children)) {}
    static std::shared_ptr<Menu> make(std::string title, std::optional<Image> image = std::nullopt,
                                      std::optional<std::string> identifier = std::nullopt, unsigned options = 0,
                                      Children children = {}) {
        return ui::make<Menu>(std::move(title), std::move(image), std::move(identifier), options, std::move(children));
    }

    unsigned options() const { return options_; }
    bool displaysInline() const { return (options_ & MenuOptions::displayInline) != 0; }
    bool isSingleSelection() const { return (options_ & MenuOptions::singleSelection) != 0; }
    const Children& children() const { return children_; }
    /// A copy with other children (title, image, identifier and options kept).
    std::shared_ptr<Menu> replacingChildren(Children children) const {
        return make(title(), image(), identifier(), options_, std::move(children));
    }

private:
    unsigned options_;
    Children children_;
};

/// Runs the action's handler as when the viewer chooses it; false (and nothing runs) when it is disabled.
bool perform(Action& action);

/// The element a path of titles leads to from `items` (inline menus are seen through), with the menu that holds it
/// directly (null at the top); none when a step has no visible element of that title.
struct MenuLookup {
    std::shared_ptr<MenuElement> element;
    std::shared_ptr<Menu> container;
};
std::optional<MenuLookup> findMenuElement(const Menu::Children& items, const std::vector<std::string>& path);

/// Chooses the action at `path` as the viewer does: in a single-selection menu it turns on and its sibling actions
/// off, then its handler runs. False when the path leads to no enabled action.
bool chooseMenuAction(const Menu::Children& items, const std::vector<std::string>& path);

/// A row of a `MenuView`.
class MenuItemButton : public Button {
public:
    explicit MenuItemButton(std::shared_ptr<MenuElement> element)
        : Button(ButtonType::plain), element_(std::move(element)) {}
    std::string typeName() const override { return "MenuItem"; }
    const std::shared_ptr<MenuElement>& element() const { return element_; }
    void describeContent(DescribeInfo& info) const override;

private:
    std::shared_ptr<MenuElement> element_;
};

/// A list of menu elements as focusable rows, stacked from the top.
class MenuView : public View {
public:
    /// `onChoose` gets the path of titles of the action chosen (from the top of `items`).
    MenuView(Menu::Children items, std::function<void(const std::vector<std::string>&)> onChoose)
        : items_(std::move(items)), onChoose_(std::move(onChoose)) {}
    void setUp() override;
    std::string typeName() const override { return "MenuView"; }

    /// The titles of the submenus opened, outermost first.
    const std::vector<std::string>& openedPath() const { return opened_; }
    /// Goes back out of the innermost opened submenu; false at the top.
    bool back();
    /// The rows showing now.
    std::vector<std::shared_ptr<MenuItemButton>> rows() const;

    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    bool keepsFocusInside() const override { return true; }
    void pressesEnded(const Press& press) override;
    void pressesBegan(const Press& press) override;

    static constexpr double kRowHeight = 66;
    static constexpr double kWidth = 560;

private:
    void rebuild();
    void addRows(const Menu::Children& items, double& y);
    const Menu::Children& shownItems() const;

    Menu::Children items_;
    std::function<void(const std::vector<std::string>&)> onChoose_;
    std::vector<std::string> opened_;
};

}  // namespace ui
