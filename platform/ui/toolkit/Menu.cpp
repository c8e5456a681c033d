/*
 * Looks up menu elements by a path of titles, runs the chosen action and shows a menu as a stack
 * of focusable rows. Lookup and display walk the same tree by the same rules: null and hidden
 * elements are skipped, and inline menus add no step to a path. The view remembers only the titles
 * of the opened submenus and looks its items up again on each rebuild. Choosing a row hands the
 * full path to the view's callback; the view itself neither changes an action's state nor runs its
 * handler.
 */
#include "ui/toolkit/Menu.h"

#include "ui/toolkit/Label.h"
#include "ui/toolkit/Window.h"

namespace ui {

bool perform(Action& action) {
    detail::requireMainThread("ui::perform(Action)");
    if (action.isDisabled()) return false;
    // Holds the action while its handler runs, since the handler may drop the last other reference
    // to it. The action must therefore be owned by a shared pointer.
    auto keep = action.shared_from_this();
    if (action.handler_) action.handler_(action);
    return true;
}

namespace {

// Only actions carry the hidden attribute, so a menu is never treated as hidden here.
bool isHiddenElement(const MenuElement& element) {
    auto* action = dynamic_cast<const Action*>(&element);
    return action && action->isHidden();
}

/// The visible element titled `title` among `items`, looking inside inline menus; `container` is the menu that
/// holds it directly.
std::optional<MenuLookup> findStep(const Menu::Children& items, const std::string& title,
                                   const std::shared_ptr<Menu>& container) {
    // The search is depth first and the first match wins, so of two elements with the same title
    // the earlier one is found. An inline menu's own title never matches.
    for (const auto& element : items) {
        if (!element || isHiddenElement(*element)) continue;
        auto menu = std::dynamic_pointer_cast<Menu>(element);
        if (menu && menu->displaysInline()) {
            if (auto found = findStep(menu->children(), title, menu)) return found;
            continue;
        }
        if (element->title() == title) return MenuLookup{element, container};
    }
    return std::nullopt;
}

}  // namespace

std::optional<MenuLookup> findMenuElement(const Menu::Children& items, const std::vector<std::string>& path) {
    if (path.empty()) return std::nullopt;
    const Menu::Children* level = &items;
    std::shared_ptr<Menu> container;
    std::optional<MenuLookup> found;
    for (std::size_t i = 0; i < path.size(); ++i) {
        found = findStep(*level, path[i], container);
        if (!found) return std::nullopt;
        if (i + 1 == path.size()) break;
        auto menu = std::dynamic_pointer_cast<Menu>(found->element);
        if (!menu) return std::nullopt;  // an action has no children
        // Besides being reported as the holder of the next match, this pointer keeps the menu
        // alive while level points into its children.
        container = menu;
        level = &menu->children();
    }
    return found;
}

bool chooseMenuAction(const Menu::Children& items, const std::vector<std::string>& path) {
    detail::requireMainThread("ui::chooseMenuAction");
    auto found = findMenuElement(items, path);
    if (!found) return false;
    auto action = std::dynamic_pointer_cast<Action>(found->element);
    // Checked before any state changes, so that a disabled action leaves the selection as it was.
    if (!action || action->isDisabled()) return false;
    // The container is the direct holder, so for an action in an inline menu only the actions of
    // that inline group are turned off.
    if (found->container && found->container->isSingleSelection()) {
        for (const auto& sibling : found->container->children())
            if (auto other = std::dynamic_pointer_cast<Action>(sibling); other && other != action)
                other->setState(MenuElementState::off);
        action->setState(MenuElementState::on);
    }
    return perform(*action);
}

// MenuItemButton ----------------------------------------------------------------------------------------------------

void MenuItemButton::describeContent(DescribeInfo& info) const {
    Button::describeContent(info);
    if (auto action = std::dynamic_pointer_cast<ui::Action>(element_)) {
        info.selected = action->state() == MenuElementState::on;
        info.disabled = action->isDisabled();
        if (action->state() == MenuElementState::mixed) info.extras.emplace_back("[mixed]");
    } else {
        info.extras.emplace_back("[menu]");
    }
}

// MenuView ------------------------------------------------------------------------------------------------------

void MenuView::setUp() {
    View::setUp();
    rebuild();
}

const Menu::Children& MenuView::shownItems() const {
    if (opened_.empty()) return items_;
    auto found = findMenuElement(items_, opened_);
    auto menu = found ? std::dynamic_pointer_cast<Menu>(found->element) : nullptr;
    // Static, so that the reference returned for a path that no longer leads to a menu stays
    // valid.
    static const Menu::Children none;
    return menu ? menu->children() : none;
}

// The running offset y is passed by reference through the recursion, so inline items continue the
// same column. A titled inline menu with two actions puts its header at 0 and its rows at 66 and
// 132, and leaves y at 198.
void MenuView::addRows(const Menu::Children& items, double& y) {
    for (const auto& element : items) {
        if (!element || isHiddenElement(*element)) continue;
        auto menu = std::dynamic_pointer_cast<Menu>(element);
        if (menu && menu->displaysInline()) {
            if (!menu->title().empty()) {
                auto header = make<Label>();
                header->setText(menu->title());
                header->setFrame({{0, y}, {kWidth, kRowHeight}});
                addSubview(header);
                y += kRowHeight;
            }
            addRows(menu->children(), y);
            continue;
        }
        auto row = make<MenuItemButton>(element);
        row->setTitle(element->title());
        if (element->image()) row->setImage(element->image());
        if (auto action = std::dynamic_pointer_cast<Action>(element)) row->setEnabled(!action->isDisabled());
        row->setFrame({{0, y}, {kWidth, kRowHeight}});
        // Weak pointers, because the view owns the row and the row owns this callback; a strong
        // pointer to the view would form a cycle.
        std::weak_ptr<MenuView> weakSelf = self<MenuView>();
        std::weak_ptr<MenuElement> weakElement = element;
        row->addAction(ControlEvent::primaryActionTriggered, "menu.choose", [weakSelf, weakElement](Control&) {
            auto self = weakSelf.lock();
            auto chosen = weakElement.lock();
            if (!self || !chosen) return;
            auto path = self->opened_;
            path.push_back(chosen->title());
            if (std::dynamic_pointer_cast<Menu>(chosen)) {
                self->opened_ = std::move(path);
                // This removes the row whose callback is running, so nothing but the return may
                // follow.
                self->rebuild();
                return;
            }
            if (self->onChoose_) self->onChoose_(path);
        });
        addSubview(row);
        y += kRowHeight;
    }
}

void MenuView::rebuild() {
    // Keeps the view alive while its subviews are removed and replaced.
    auto keep = self<MenuView>();
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    double y = 0;
    addRows(shownItems(), y);
    auto f = frame();
    // The origin is kept and the height follows the rows, so three rows give 560 by 198.
    setFrame({f.origin, {kWidth, y}});
    setNeedsFocusUpdate();
}

bool MenuView::back() {
    if (opened_.empty()) return false;
    opened_.pop_back();
    rebuild();
    return true;
}

std::vector<std::shared_ptr<MenuItemButton>> MenuView::rows() const {
    std::vector<std::shared_ptr<MenuItemButton>> out;
    for (const auto& v : subviews())
        if (auto row = std::dynamic_pointer_cast<MenuItemButton>(v)) out.push_back(row);
    return out;
}

std::vector<std::shared_ptr<FocusEnvironment>> MenuView::preferredFocusEnvironments() const {
    // Disabled rows are passed over; if no row is enabled, the base class decides.
    for (const auto& row : rows())
        if (row->isEnabled()) return {row};
    return View::preferredFocusEnvironments();
}

void MenuView::pressesBegan(const Press& press) {
    // Swallowed while a submenu is open, so that the base class does not see the start of a press
    // whose end goes back one level.
    if (press.type == PressType::menu && !opened_.empty()) return;
    View::pressesBegan(press);
}

void MenuView::pressesEnded(const Press& press) {
    // At the top level back() returns false and the press goes on to the base class.
    if (press.type == PressType::menu && back()) return;
    View::pressesEnded(press);
}

}  // namespace ui
