#pragma once
// The player's transport bar (the player view controller owns one, through media/PlayerPartHost.h): its view along the
// bottom of the video (the item's title, the elapsed and remaining time about a scrubber whose played part and playhead
// follow playback, and the menu buttons), when it shows (the time-out after the last press), and its menus: the custom
// items, then the system's "Subtitles" and "Audio" menus of the current item, one of them open at a time over the bar.
// Main thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "media/PlayerItem.h"
#include "media/PlayerPartHost.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Menu.h"

namespace ui {
class FocusEnvironment;
class View;
}  // namespace ui

namespace media {

class TransportBarView;

class PlayerTransportBar {
public:
    /// The time the bar stays up after the last press.
    static constexpr double kTimeout = 5;

    explicit PlayerTransportBar(PlayerPartHost& host);
    ~PlayerTransportBar();
    PlayerTransportBar(const PlayerTransportBar&) = delete;
    PlayerTransportBar& operator=(const PlayerTransportBar&) = delete;

    /// The bar's view (hidden), made when the controller's view loads.
    std::shared_ptr<ui::View> makeView();
    /// The player whose current item and time the bar shows.
    const PlayerPtr& player() const { return host_.player(); }
    /// Lays the bar out along the bottom of `bounds` (the controller's view), and an open menu over its button.
    void layOut(const ui::Rect& bounds);

    bool isVisible() const { return visible_; }
    /// The bar's frame in the controller's view while it shows.
    std::optional<ui::Rect> shownFrame() const;
    /// Shows or hides the bar (the delegate hears the change first; showing restarts the time-out).
    void show(bool visible);
    /// A press while the bar shows keeps it up for another time-out.
    void restartTimer();
    /// The title, the times and the scrubber read the current item and the player's time again.
    void refresh();

    const ui::Menu::Children& customMenuItems() const { return customItems_; }
    /// The app's items, before the system menus. An open menu closes when they offer other entries than before.
    void setCustomMenuItems(ui::Menu::Children items);
    const ui::Menu::Children& systemMenuItems() const { return systemItems_; }
    /// Rebuilds the system menus from the current item. An open one of them closes when it offers other entries;
    /// offering the same ones, it stays open and marks the entry in use now.
    void refreshSystemMenuItems();

    /// Opens the menu of bar item `index` (a bare action acts at once).
    void openMenu(std::size_t index);
    void closeMenu();
    bool isMenuOpen() const { return menuView_ != nullptr; }
    /// The open menu's title.
    std::optional<std::string> openMenuTitle() const;
    /// The open menu, where focus goes while it shows (null when none).
    std::shared_ptr<ui::FocusEnvironment> menuFocus() const;
    bool performMenuAction(const std::vector<std::string>& path);

    bool hasButtons() const;
    /// Moves focus up from the video onto the first menu button.
    void focusFirstButton();
    bool focusIsInside() const;

private:
    /// The bar's items: the custom ones, then the system menus.
    ui::Menu::Children items() const;
    ui::Menu::Children makeSystemMenuItems() const;
    void focusButton(std::size_t index);
    /// The open menu's entries take the states of the same entries of the bar's items now.
    void markOpenMenuStates();
    /// The buttons made again for the bar's items, the focus kept on the button at the same place.
    void rebuildButtons();
    /// The button of the open menu keeps its focused look; the others not.
    void markOpenButton();

    PlayerPartHost& host_;
    std::shared_ptr<TransportBarView> view_;
    std::shared_ptr<ui::MenuView> menuView_;
    std::optional<std::size_t> menuIndex_;
    ui::Menu::Children customItems_;
    ui::Menu::Children systemItems_;
    bool visible_ = false;
    dispatch::ScheduledWork timer_;
};

}  // namespace media
