#pragma once
// The app's managers above the shared layer, installed beside the app environment (shared/Environment/
// AppEnvironment.h) and built with it: by the app at launch (apps/orvio-tv/AppLaunch.cpp), by a test's fixture
// for each test (tvOS/Testing/AppManagersTest.h). Their accessors (`JEXLinkAccountManager::shared()`,
// `JEXKolvoManager::shared()`, `NowNextUpdater::shared()`) are thin reads of the installed value.
//
// Install after the environment and uninstall before it, on the main thread while nothing else runs.
#include <memory>
#include <stdexcept>
#include <string>

#include "core/ScopedOverride.h"

namespace orvio {

class JEXKolvoManager;
class JEXLinkAccountManager;
class NowNextUpdater;

/// Adding a manager is one field here and one line: its accessor's read of the installed value. A missing manager
/// is refused (a misuse) by its accessor when it is read.
struct AppManagers {
    /// `JEXLinkAccountManager::shared()`: the device's link to an account (in the app also the environment's
    /// linked account).
    std::shared_ptr<JEXLinkAccountManager> linkAccount;
    /// `JEXKolvoManager::shared()`: the user-data layer, whose `resetUser` is the environment's user-data user reset.
    std::shared_ptr<JEXKolvoManager> kolvo;
    /// `NowNextUpdater::shared()`: the live channels' current and next programmes.
    std::shared_ptr<NowNextUpdater> nowNext;

    /// The installed managers (a misuse when none are).
    static std::shared_ptr<const AppManagers> installed();

    /// Puts the previous managers back when destroyed.
    using Installation = core::ScopedOverride<const AppManagers>;

    /// Makes `managers` the installed ones.
    [[nodiscard]] static Installation install(AppManagers managers);
};

/// A manager as its accessor reads it from the installed managers.
template <class T>
std::shared_ptr<T> installedManager(std::shared_ptr<T> AppManagers::*field, const char* accessor) {
    auto manager = AppManagers::installed().get()->*field;
    if (!manager) throw std::logic_error(std::string(accessor) + ": the installed app managers have none");
    return manager;
}

}  // namespace orvio
