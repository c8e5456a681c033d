/*
 * Adapts coordinators built by the screen table to the interface the app coordinator drives. Each
 * factory method turns its request into a screen type, and fromTable looks up the row and wraps
 * the result in a CoordinatorScreen. That wrapper forwards root controller, start and deep links
 * to the coordinator it holds, and adds the lookups needed for spinners and presented screens.
 * Callers must expect null from the factory methods.
 */
#include "tvOS/Application/ScreenTableScreens.h"

#include "shared/Core/JEXCoordinator.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Window.h"

namespace orvio {

CoordinatorScreen::CoordinatorScreen(std::shared_ptr<JEXCoordinator> coordinator, std::optional<std::string> channelId)
    : coordinator_(std::move(coordinator)), channelId_(std::move(channelId)) {}

std::shared_ptr<ui::ViewController> CoordinatorScreen::rootViewController() {
    return coordinator_->rootViewController();
}

void CoordinatorScreen::start() {
    coordinator_->start();
}

void CoordinatorScreen::showSpinner(SpinnerOptions options) {
    // The screen's own controller: a tab's root may be the navigation controller that holds it.
    const auto screen = std::dynamic_pointer_cast<JEXScreenCoordinator>(coordinator_);
    // A coordinator that is not a screen coordinator has no separate screen, so its root is tried
    // instead.
    const auto controller = screen ? screen->viewController() : coordinator_->rootViewController();
    if (auto spinnerScreen = std::dynamic_pointer_cast<AppSpinnerScreen>(controller)) {
        spinnerScreen->showSpinner(options);
    }
}

bool CoordinatorScreen::performDeeplinkNavigationRouting(const JEXLink& link) {
    return coordinator_->performDeeplinkNavigationRouting(link, false, JEXRoutingPresentType::navReplace(false));
}

void CoordinatorScreen::removePresentedCoordinators() {
    auto window = ui::Application::shared().keyWindow();
    // Any link of this chain may be missing: no key window, no root, or nothing presented. Each
    // case ends in the same early return.
    auto root = window ? window->rootViewController() : nullptr;
    auto presented = root ? root->presentedViewController() : nullptr;
    if (!presented) return;
    // The search covers only this tab's tree, so a tab that does not own the presented screen is
    // left unchanged.
    if (auto found = coordinator_->findCoordinator(*presented)) {
        // Emptied before it is removed, so that whoever else still holds this coordinator sees it
        // without children.
        found->removeAllChildCoordinators();
        coordinator_->removeChild(*found);
    }
}

std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::fromTable(const JEXScreenType& screenType,
                                                                    std::optional<std::string> channelId) {
    auto& table = JEXScreenCoordinatorTable::shared();
    // Null has two sources: no row for the type, or a row whose builder returned null. Neither
    // gets a wrapper, so a CoordinatorScreen made here has a coordinator.
    if (!table.hasRow(screenType.tag())) return nullptr;
    auto coordinator = table.instantiate(screenType);
    if (!coordinator) return nullptr;
    return std::make_shared<CoordinatorScreen>(std::move(coordinator), std::move(channelId));
}

std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeLoginUplift() {
    return fromTable(JEXScreenType::LoginUplift{});
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeSubprofiles(bool skip) {
    return fromTable(JEXScreenType::Subprofiles{skip});
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeHome() {
    return fromTable(JEXScreenType::Home{});
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeSearch() {
    return fromTable(JEXScreenType::Search{});
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeWatchLive() {
    return fromTable(JEXScreenType::WatchLive{});
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeChannelsCategories() {
    return fromTable(JEXScreenType::ChannelsCategories{});
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeChannel(const ChannelTab& channel) {
    // The id is used twice: in the screen type for the row's builder, and in the wrapper, whose
    // channelId() answers without asking the coordinator. The final `true` marks the channel as a
    // tab bar item.
    return fromTable(JEXScreenType::channel(channel.channelId, channel.displayName, true), channel.channelId);
}
std::shared_ptr<AppScreenCoordinator> ScreenTableScreens::makeSettings() {
    return fromTable(JEXScreenType::Settings{});
}

}  // namespace orvio
