#pragma once
// Stand-in screens for screen families that have not been built yet: each shows a title naming the screen it
// stands for ("Placeholder" in the description), so the app runs and its navigation can be followed.
//
// The login prompt's stand-in does the one thing a viewer needs from it: it asks for a link code and shows it
// with the activation page, and the account-link manager's status poll links the device. The profile list's
// stand-in lists the account's profiles as buttons; selecting one makes it active.
#include <functional>
#include <memory>
#include <string>

#include "tvOS/Application/AppScreens.h"
#include "ui/ViewController.h"

namespace ui {
class Label;
class View;
}  // namespace ui

namespace orvio {

class JEXPlaceholderViewController : public ui::ViewController {
public:
    static constexpr const char* kNotBuiltYet = "(this screen is not built yet)";
    explicit JEXPlaceholderViewController(std::string screenName);
    std::string typeName() const override { return "Placeholder"; }
    void viewDidLoad() override;

    const std::string& screenName() const { return screenName_; }
    /// Replaces the detail line under the title.
    void setDetail(std::string text);
    /// Adds a focusable button under the title.
    void addButton(std::string title, std::function<void()> action);
    void clearButtons();

private:
    std::string screenName_;
    std::shared_ptr<ui::Label> detail_;
    std::shared_ptr<ui::View> buttons_;
};

class PlaceholderScreens final : public AppScreenFactory {
public:
    std::shared_ptr<AppScreenCoordinator> makeLoginUplift() override;
    std::shared_ptr<AppScreenCoordinator> makeSubprofiles(bool shouldCheckViewCountToSkipForSingleProfileUser) override;
    std::shared_ptr<AppScreenCoordinator> makeHome() override;
    std::shared_ptr<AppScreenCoordinator> makeSearch() override;
    std::shared_ptr<AppScreenCoordinator> makeWatchLive() override;
    std::shared_ptr<AppScreenCoordinator> makeChannelsCategories() override;
    std::shared_ptr<AppScreenCoordinator> makeChannel(const ChannelTab& channel) override;
    std::shared_ptr<AppScreenCoordinator> makeSettings() override;
};

}  // namespace orvio
