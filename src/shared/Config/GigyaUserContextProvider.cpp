/*
 * Answers the app's linked account from a core slot that installCurrent() fills and swaps, so an
 * install has to come before current(). For a device with no linked account, notLinked() makes a
 * provider that reports no login and no consent and has no profile values.
 */
#include "shared/Config/GigyaUserContextProvider.h"

#include <utility>

#include "core/InstalledSlot.h"

namespace orvio {
namespace {

class NotLinked final : public GigyaUserContextProvider {
public:
    bool isLoggedIn() const override { return false; }
    bool isConsentGranted() const override { return false; }
    std::optional<std::string> displayName() const override { return std::nullopt; }
    std::optional<std::string> uid() const override { return std::nullopt; }
    std::optional<std::string> accountType() const override { return std::nullopt; }
    std::optional<std::string> email() const override { return std::nullopt; }
};

}  // namespace

std::shared_ptr<const GigyaUserContextProvider> GigyaUserContextProvider::current() {
    return core::InstalledSlot<const GigyaUserContextProvider>::get(
        "GigyaUserContextProvider::current(): none is installed: the app environment installs it "
        "(shared/Environment/AppEnvironment.h), at launch or in a test's fixture");
}

std::shared_ptr<const GigyaUserContextProvider> GigyaUserContextProvider::installCurrent(
    std::shared_ptr<const GigyaUserContextProvider> account) {
    // The type argument must match the one in current(), const included; another type would name a
    // different slot.
    return core::InstalledSlot<const GigyaUserContextProvider>::exchange(std::move(account));
}

std::shared_ptr<const GigyaUserContextProvider> GigyaUserContextProvider::notLinked() {
    return std::make_shared<const NotLinked>();
}

}  // namespace orvio
