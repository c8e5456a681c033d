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

}  // namespace

std::optional<std::string> activeSubprofileUid() {
    ActiveSubprofileUidProvider provider;
    {
        std::lock_guard lock(providerMutex());
        provider = installed();
    }
    return provider ? provider() : std::nullopt;
}

ActiveSubprofileUidProvider installActiveSubprofileUidProvider(ActiveSubprofileUidProvider provider) {
    std::lock_guard lock(providerMutex());
    return std::exchange(installed(), std::move(provider));
}

}  // namespace orvio
