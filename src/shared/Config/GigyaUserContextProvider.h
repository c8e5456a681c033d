#pragma once
// The linked account's context as the rest of the app reads it. The account-link manager is the app's provider,
// the app environment's account (shared/Environment/AppEnvironment.h), so that code below it (request contexts,
// profiles) can read the linked account without depending on it.
#include <memory>
#include <optional>
#include <string>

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

    /// The app environment's account.
    static std::shared_ptr<const GigyaUserContextProvider> current();
    /// Where the app environment installs the account current() answers, and only it; answers the one it replaces.
    static std::shared_ptr<const GigyaUserContextProvider> installCurrent(
        std::shared_ptr<const GigyaUserContextProvider> account);
    /// A provider of a device that is not linked.
    static std::shared_ptr<const GigyaUserContextProvider> notLinked();
};

}  // namespace orvio
