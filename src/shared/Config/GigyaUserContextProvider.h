#pragma once
// The linked account's context as the rest of the app reads it. The account-link manager is the app's provider;
// it installs itself as the current provider when it is created, so that code below it (request contexts,
// profiles) can read the linked account without depending on it.
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"

namespace orvio {

class GigyaUserContextProvider {
public:
    virtual ~GigyaUserContextProvider() = default;

    virtual bool isLoggedIn() const = 0;
    virtual bool isConsentGranted() const = 0;
    virtual std::optional<std::string> displayName() const = 0;
    virtual std::optional<std::string> uid() const = 0;
    virtual std::optional<std::string> accountType() const = 0;
    virtual std::optional<std::string> email() const = 0;

    /// The installed provider; until one is installed, a provider of a device that is not linked.
    static std::shared_ptr<const GigyaUserContextProvider> current();
    /// Makes `provider` the current one for the rest of the process (null restores the not-linked provider).
    static void install(std::shared_ptr<const GigyaUserContextProvider> provider);
    [[nodiscard]] static core::ScopedOverride<const GigyaUserContextProvider> overrideForTest(
        std::shared_ptr<const GigyaUserContextProvider> provider);
};

}  // namespace orvio
