#pragma once
// What the app coordinator builds its top-level screens and tabs from: one coordinator per screen, made by a
// factory the app supplies (the screens live in screen families the app coordinator cannot see).
#include <memory>
#include <optional>
#include <string>

#include "shared/Routing/JEXLink.h"

namespace ui {
class ViewController;
}

namespace orvio {

class RecommendationsService;

/// How a screen shows (or hides) its loading spinner.
struct SpinnerOptions {
    bool show = true;
    /// Over a backdrop that covers the screen (the first load), not only the indicator.
    bool fullscreen = false;
};

/// A screen's coordinator as the app coordinator drives it.
class AppScreenCoordinator {
public:
    virtual ~AppScreenCoordinator() = default;
    virtual std::shared_ptr<ui::ViewController> rootViewController() = 0;
    virtual void start() = 0;
    /// The channel of a channel tab; none for other screens.
    virtual std::optional<std::string> channelId() const { return std::nullopt; }
    /// Shows the loading spinner (full screen or not) until the screen has loaded.
    virtual void showSpinner(SpinnerOptions options) { (void)options; }
    /// Opens the link's screen, replacing this tab's stack; false (after telling the viewer) when the link names
    /// no screen.
    virtual bool performDeeplinkNavigationRouting(const JEXLink& link) {
        (void)link;
        return false;
    }
    /// Drops, from this screen's coordinator tree, the coordinator of the screen presented over the window's root
    /// (with its children). The app coordinator stops a presented player afterwards, before the screens go.
    virtual void removePresentedCoordinators() {}
};

/// A screen's view controller that shows the loading spinner the app coordinator asks for (the aggregation screens:
/// home, a channel page).
class AppSpinnerScreen {
public:
    virtual ~AppSpinnerScreen() = default;
    virtual void showSpinner(SpinnerOptions options) = 0;
};

/// A channel tab: the channel, its default title and its recommendations (may be absent).
struct ChannelTab {
    std::string channelId;
    std::string displayName;
    std::shared_ptr<RecommendationsService> recommendations;
};

class AppScreenFactory {
public:
    virtual ~AppScreenFactory() = default;
    /// Each may answer null: the screen is then left out (a tab) or not shown (a top-level screen).
    virtual std::shared_ptr<AppScreenCoordinator> makeLoginUplift() = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeSubprofiles(
        bool shouldCheckViewCountToSkipForSingleProfileUser) = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeHome() = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeSearch() = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeWatchLive() = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeChannelsCategories() = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeChannel(const ChannelTab& channel) = 0;
    virtual std::shared_ptr<AppScreenCoordinator> makeSettings() = 0;
};

}  // namespace orvio
