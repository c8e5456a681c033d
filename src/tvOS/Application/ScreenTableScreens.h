#pragma once
// The app coordinator's screens from the screen-coordinator table: each top-level screen and tab is the
// coordinator its screen type's row builds; none when the table has no row for it or the row refuses.
#include <memory>

#include "tvOS/Application/AppScreens.h"

namespace orvio {

class JEXCoordinator;
class JEXScreenType;

/// A screen coordinator as the app coordinator drives it (tabs route deep links through it).
class CoordinatorScreen final : public AppScreenCoordinator {
public:
    CoordinatorScreen(std::shared_ptr<JEXCoordinator> coordinator, std::optional<std::string> channelId);
    std::shared_ptr<ui::ViewController> rootViewController() override;
    void start() override;
    std::optional<std::string> channelId() const override { return channelId_; }
    /// On the screen's view controller when it is an `AppSpinnerScreen` (home, a channel page); else nothing.
    void showSpinner(SpinnerOptions options) override;
    /// Replaces the tab's stack with the link's screen, without animation.
    bool performDeeplinkNavigationRouting(const JEXLink& link) override;
    /// The coordinator of the screen presented over the window's root leaves this tab's tree, with its subtree.
    void removePresentedCoordinators() override;
    const std::shared_ptr<JEXCoordinator>& coordinator() const { return coordinator_; }

private:
    std::shared_ptr<JEXCoordinator> coordinator_;
    std::optional<std::string> channelId_;
};

class ScreenTableScreens final : public AppScreenFactory {
public:
    std::shared_ptr<AppScreenCoordinator> makeLoginUplift() override;
    std::shared_ptr<AppScreenCoordinator> makeSubprofiles(bool shouldCheckViewCountToSkipForSingleProfileUser) override;
    std::shared_ptr<AppScreenCoordinator> makeHome() override;
    std::shared_ptr<AppScreenCoordinator> makeSearch() override;
    std::shared_ptr<AppScreenCoordinator> makeWatchLive() override;
    std::shared_ptr<AppScreenCoordinator> makeChannelsCategories() override;
    std::shared_ptr<AppScreenCoordinator> makeChannel(const ChannelTab& channel) override;
    std::shared_ptr<AppScreenCoordinator> makeSettings() override;

private:
    /// The row's coordinator; null when the table has no row or the row refuses.
    std::shared_ptr<AppScreenCoordinator> fromTable(const JEXScreenType& screenType,
                                                    std::optional<std::string> channelId = std::nullopt);
};

}  // namespace orvio
