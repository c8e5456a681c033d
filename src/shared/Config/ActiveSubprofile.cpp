/*
 * Keeps two replaceable callbacks, the uid provider and the user-data reset, in process-wide slots
 * guarded by one mutex. Readers copy a callback under the lock and call it afterwards; an empty
 * slot gives no uid or does nothing.
 */
#include "shared/Config/ActiveSubprofile.h"

#include <mutex>
#include <utility>

namespace orvio {
namespace {

std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}

ActiveSubprofileUidProvider& installed() {
    static ActiveSubprofileUidProvider provider;
    return provider;
}

UserDataUserReset& installedReset() {
    static UserDataUserReset reset;
    return reset;
}

}  // namespace

std::optional<std::string> activeSubprofileUid() {
    // Calling the copy after unlocking lets a provider use these functions itself without
    // deadlocking.
    ActiveSubprofileUidProvider provider;
    {
        std::lock_guard lock(providerMutex());
        provider = installed();
    }
    return provider ? provider() : std::nullopt;
}

// Returns the previous provider, so the caller can restore it.
ActiveSubprofileUidProvider installActiveSubprofileUidProvider(ActiveSubprofileUidProvider provider) {
    std::lock_guard lock(providerMutex());
    return std::exchange(installed(), std::move(provider));
}

UserDataUserReset installUserDataUserReset(UserDataUserReset reset) {
    std::lock_guard lock(providerMutex());
    return std::exchange(installedReset(), std::move(reset));
}

void resetUserDataUser() {
    UserDataUserReset reset;
    {
        std::lock_guard lock(providerMutex());
        reset = installedReset();
    }
    if (reset) reset();
}

}  // namespace orvio
