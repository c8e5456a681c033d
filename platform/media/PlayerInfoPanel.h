#pragma once
// The player's info panel (the player view controller owns one, through media/PlayerPartHost.h), opened by down over
// the video: from version 15 a row of tabs (the system "Info" tab with the item's title, its description and the
// info-view actions when there is something to show, then the custom info controllers) over the selected tab's content;
// before version 15 the custom overlay controller alone. The panel is inset from the screen's edges and its content
// from the panel's. Main thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/PlayerPartHost.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Menu.h"

namespace ui {
class FocusEnvironment;
class ViewController;
}  // namespace ui

namespace media {

class InfoPanelView;

class PlayerInfoPanel {
public:
    explicit PlayerInfoPanel(PlayerPartHost& host);
    ~PlayerInfoPanel();
    PlayerInfoPanel(const PlayerInfoPanel&) = delete;
    PlayerInfoPanel& operator=(const PlayerInfoPanel&) = delete;

    const std::vector<std::shared_ptr<ui::ViewController>>& customInfoViewControllers() const { return custom_; }
    void setCustomInfoViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers);
    const std::vector<std::shared_ptr<ui::Action>>& infoViewActions() const { return actions_; }
    void setInfoViewActions(std::vector<std::shared_ptr<ui::Action>> actions);
    const std::shared_ptr<ui::ViewController>& customOverlay() const { return overlay_; }
    void setCustomOverlay(std::shared_ptr<ui::ViewController> controller);

    /// Whether down would open a panel now: controls active and including info views, a current item, and tabs
    /// to show (or the overlay, before version 15).
    bool isAvailable() const;
    bool isOpen() const { return view_ != nullptr; }
    /// Opens on custom tab `customIndex`, else on the first custom tab (the system tab when there is none).
    bool open(std::optional<std::size_t> customIndex);
    /// Opens on custom tab `index`, or moves the open panel there (version 15 or later).
    bool openTab(std::size_t index);
    /// The custom tab showing (none when closed or on the system tab).
    std::optional<std::size_t> openTab() const;
    /// Focus moving onto tab `tabIndex` shows its content.
    void selectTab(std::size_t tabIndex);
    bool isCustomOverlayShown() const;
    bool close();
    bool performInfoViewAction(std::size_t index);

    void layOut(const ui::Rect& bounds);
    /// Where focus goes while the panel is open: the tab's content, then the panel (its selected tab).
    std::vector<std::shared_ptr<ui::FocusEnvironment>> focusEnvironments() const;

private:
    struct Tab {
        std::string title;
        std::shared_ptr<ui::ViewController> controller;  // null: the system Info tab
        std::optional<std::size_t> customIndex;
    };
    std::vector<Tab> tabs() const;
    void installContent(std::size_t tabIndex);
    void removeContent();

    PlayerPartHost& host_;
    std::vector<std::shared_ptr<ui::ViewController>> custom_;
    std::vector<std::shared_ptr<ui::Action>> actions_;
    std::shared_ptr<ui::ViewController> overlay_;

    std::shared_ptr<InfoPanelView> view_;
    std::vector<Tab> openTabs_;  // the tabs of the open panel (or the overlay alone)
    std::size_t openTab_ = 0;
    std::shared_ptr<ui::ViewController> content_;
};

}  // namespace media
