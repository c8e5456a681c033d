#include "tvOS/Application/AppManagers.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace orvio {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<const AppManagers> managers;
};

Installed& installedManagers() {
    static auto* installed = new Installed();  // read from any thread until the process ends
    return *installed;
}

std::shared_ptr<const AppManagers> exchangeInstalled(std::shared_ptr<const AppManagers> next) {
    auto& installed = installedManagers();
    std::lock_guard lock(installed.mutex);
    return std::exchange(installed.managers, std::move(next));
}

}  // namespace

std::shared_ptr<const AppManagers> AppManagers::installed() {
    auto& installed = installedManagers();
    std::lock_guard lock(installed.mutex);
    if (!installed.managers) {
        throw std::logic_error(
            "the app's managers are not installed: the app installs them at launch, a test with its fixture "
            "(tvOS/Testing/AppManagersTest.h)");
    }
    return installed.managers;
}

struct AppManagers::Installation::Previous {
    std::shared_ptr<const AppManagers> managers;
};

AppManagers::Installation::Installation(std::unique_ptr<Previous> previous) : previous_(std::move(previous)) {}
AppManagers::Installation::Installation(Installation&&) noexcept = default;

AppManagers::Installation::~Installation() {
    if (previous_) exchangeInstalled(std::move(previous_->managers));
}

AppManagers::Installation AppManagers::install(AppManagers managers) {
    auto previous = std::make_unique<Installation::Previous>();
    previous->managers = exchangeInstalled(std::make_shared<const AppManagers>(std::move(managers)));
    return Installation(std::move(previous));
}

}  // namespace orvio
