#include "tvOS/Application/AppManagers.h"

#include <stdexcept>
#include <utility>

namespace orvio {
namespace {

core::SingletonSlot<const AppManagers>& installedManagers() {
    // Read from any thread until the process ends; none until the app or a test's fixture installs some.
    static auto* slot = new core::SingletonSlot<const AppManagers>([]() -> std::shared_ptr<const AppManagers> {
        throw std::logic_error(
            "the app's managers are not installed: the app installs them at launch, a test with its fixture "
            "(tvOS/Testing/AppManagersTest.h)");
    });
    return *slot;
}

}  // namespace

std::shared_ptr<const AppManagers> AppManagers::installed() {
    return installedManagers().get();
}

AppManagers::Installation AppManagers::install(AppManagers managers) {
    return Installation(installedManagers(), std::make_shared<const AppManagers>(std::move(managers)));
}

}  // namespace orvio
