#pragma once
// The application delegate: owns the window and the app coordinator, sets the audio session to playback at
// launch, keeps a URL the system hands over until the next activation, and forwards the other callbacks to the
// coordinator. It never builds a view controller.
#include <functional>
#include <memory>
#include <optional>

#include "foundation/URL.h"
#include "tvOS/Application/AppCoordinator.h"
#include "ui/toolkit/Application.h"

namespace orvio {

class AppDelegate final : public ui::ApplicationDelegate {
public:
    static constexpr const char* kAudioSessionFailed = "Setting category to AVAudioSessionCategoryPlayback failed.";

    /// `dependencies` are those of the coordinator (its window is made here when absent).
    explicit AppDelegate(AppCoordinator::Dependencies dependencies = {});

    bool didFinishLaunching(ui::Application&, const ui::LaunchOptions&) override;
    void didBecomeActive(ui::Application&) override;
    /// Keeps the URL (the latest wins) until the next activation; always true.
    bool openURL(ui::Application&, const foundation::URL& url, const ui::OpenURLOptions&) override;
    void didReceiveMemoryWarning(ui::Application&) override;

    /// Made on first read (after the audio session, at launch).
    std::shared_ptr<AppCoordinator> appCoordinator();
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::optional<foundation::URL>& pendingDeepLink() const { return deepLinkArgs_; }

private:
    void activateBackgroundAudioPlayback();
    void handleDeepLink();

    AppCoordinator::Dependencies dependencies_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<AppCoordinator> appCoordinator_;
    std::optional<foundation::URL> deepLinkArgs_;
};

}  // namespace orvio
