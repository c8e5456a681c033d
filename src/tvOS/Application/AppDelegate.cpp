/*
 * Turns system callbacks into calls on one coordinator, which `appCoordinator()` builds from the
 * stored dependencies when first needed. At launch the audio session is set up before the
 * coordinator is built and started. A link takes the same path from a cold launch or a running
 * app: it is stored in `deepLinkArgs_`, and the next activation passes it on after asking for the
 * server time.
 */
#include "tvOS/Application/AppDelegate.h"

#include "foundation/Console.h"
#include "media/AudioSession.h"
#include "ui/toolkit/Window.h"

namespace orvio {

AppDelegate::AppDelegate(AppCoordinator::Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    // The parameter has been moved from, so the member is read; writing the window back gives the
    // coordinator the same one.
    window_ = dependencies_.window ? dependencies_.window : ui::make<ui::Window>();
    dependencies_.window = window_;
}

std::shared_ptr<AppCoordinator> AppDelegate::appCoordinator() {
    if (!appCoordinator_) appCoordinator_ = AppCoordinator::make(dependencies_);
    return appCoordinator_;
}

bool AppDelegate::didFinishLaunching(ui::Application&, const ui::LaunchOptions& options) {
    activateBackgroundAudioPlayback();
    if (dependencies_.startupLog) dependencies_.startupLog->push_back("audioSession");
    auto coordinator = appCoordinator();
    coordinator->start();
    // A URL the app was launched with waits for the first activation like any other.
    if (options.url) deepLinkArgs_ = options.url;
    return true;
}

void AppDelegate::activateBackgroundAudioPlayback() {
    auto session = media::AudioSession::shared();
    bool ok = static_cast<bool>(session->setCategory("playback", "default", {}));
    // Activation is tried only once the category is accepted; a failure is printed and launch goes
    // on.
    if (ok) ok = static_cast<bool>(session->setActive(true));
    if (!ok) foundation::console::print(kAudioSessionFailed);
}

void AppDelegate::didBecomeActive(ui::Application&) {
    appCoordinator()->fetchServerTime();
    handleDeepLink();
}

bool AppDelegate::openURL(ui::Application&, const foundation::URL& url, const ui::OpenURLOptions&) {
    deepLinkArgs_ = url;
    return true;
}

void AppDelegate::handleDeepLink() {
    if (!deepLinkArgs_) return;
    const foundation::URL url = *deepLinkArgs_;
    // Cleared before the call, so that a later activation does not deliver the same link again.
    deepLinkArgs_.reset();
    appCoordinator()->handleDeepLink(url);
}

void AppDelegate::didReceiveMemoryWarning(ui::Application&) {
    appCoordinator()->didReceiveMemoryWarning();
}

}  // namespace orvio
