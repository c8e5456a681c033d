#pragma once
// The views of the system player view controller (media/PlayerViewController.h) that its sources share: the
// transport bar (PlayerViewControllerTransportBar.cpp) and the info panel (PlayerViewControllerInfoPanel.cpp), both
// laid out by the controller's core (PlayerViewController.cpp), with the measures and texts they have in common.
// Not part of the public interface.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "media/Metadata.h"
#include "media/Player.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/View.h"

namespace media {

class PlayerViewController;

namespace detail {

inline constexpr double kEdge = 80;        // the controls' side margins
inline constexpr double kBarHeight = 200;  // the transport bar, above the bottom margin
inline constexpr double kBarBottom = 60;
inline constexpr double kButtonWidth = 240;  // the bar's menu buttons and the panel's tabs
inline constexpr double kButtonHeight = 70;
inline constexpr double kButtonGap = 20;
inline constexpr double kPanelTop = 60;
inline constexpr double kPanelHeight = 560;

/// The text of the item's external metadata `identifier`; null when it has none.
const std::string* metadataText(const PlayerItemPtr& item, MetadataIdentifier identifier);
/// Where playback stands as the transport bar shows it: "0:12 / 1:30", the distance from the live edge ("-0:30",
/// "LIVE"), or "--:--" before the item is ready.
std::string positionText(const PlayerPtr& player);

}  // namespace detail

/// A custom menu of the transport bar.
class TransportMenuButton : public ui::Button {
public:
    TransportMenuButton() : ui::Button(ui::ButtonType::plain) {}
    std::string typeName() const override { return "MenuButton"; }
};

/// The transport bar: the time (elapsed and duration, or the distance from the live edge), the item's title and
/// the custom menu buttons.
class TransportBarView : public ui::View {
public:
    explicit TransportBarView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "TransportBar"; }
    void setUp() override;
    void describeContent(ui::DescribeInfo& info) const override;

    void refresh(const PlayerItemPtr& item);
    void setMenuItems(const ui::Menu::Children& items);
    const std::vector<std::shared_ptr<TransportMenuButton>>& buttons() const { return buttons_; }
    void layout();

private:
    std::weak_ptr<PlayerViewController> owner_;
    std::shared_ptr<ui::Label> title_;
    std::vector<std::shared_ptr<TransportMenuButton>> buttons_;
};

class InfoTabButton;

/// The info panel (or, before version 15, the frame of the custom overlay): a row of tabs over the content.
class InfoPanelView : public ui::View {
public:
    std::string typeName() const override { return "InfoPanel"; }
    void setUp() override;
    const std::shared_ptr<ui::View>& content() const { return content_; }
    std::vector<std::shared_ptr<InfoTabButton>>& tabs() { return tabs_; }

    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    std::shared_ptr<ui::View> nextFocusedViewInside(ui::FocusHeading heading, const ui::View& from) override;
    void layout();

private:
    std::shared_ptr<ui::View> content_;
    std::vector<std::shared_ptr<InfoTabButton>> tabs_;
};

}  // namespace media
