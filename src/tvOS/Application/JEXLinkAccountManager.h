#pragma once
// The device's link to an account: the link state as the app knows it, the link-status poll while a link code is
// valid, and the link notifications. The app's only user of the device-link service and the app's
// GigyaUserContextProvider.
//
// Threads. Every completion runs on the main queue, and the link state is stored there: storing a state posts
// "LinkAccountStateLinked" / "LinkAccountStateUnLinked" on a change of linkedness only, and
// "LinkAccountConsentRequired" on every store of a linked state whose consent record is not granted (user info:
// `UserInfo` with the record under "LinkedAccountConsent"). The state's readers may call from any thread;
// `isPolling` reads the main queue's timer and is for the main thread only.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device-link/AccountType.h"
#include "device-link/LinkAccountServiceProtocol.h"
#include "dispatch/Timer.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "tvOS/Application/LinkedAccountCheckable.h"

namespace orvio {

class JEXConfig;

class JEXLinkAccountManager final : public GigyaUserContextProvider,
                                    public LinkedAccountCheckable,
                                    public std::enable_shared_from_this<JEXLinkAccountManager> {
public:
    static constexpr const char* kLinkedNotification = "LinkAccountStateLinked";
    static constexpr const char* kUnlinkedNotification = "LinkAccountStateUnLinked";
    static constexpr const char* kConsentRequiredNotification = "LinkAccountConsentRequired";
    /// Seconds between two status requests while a link code is valid.
    static constexpr double kStatusPollInterval = 5.0;
    using UserInfo = std::map<std::string, std::any>;

    template <class T>
    using Completion = std::function<void(const devicelink::LinkResult<T>&)>;

    /// The app's manager (tvOS/Application/AppManagers.h), which is also the app environment's linked account.
    static std::shared_ptr<JEXLinkAccountManager> shared();
    /// The link service of the configuration's environment: the custom login base of the entry when it has one
    /// ("loginBaseUrl"), else production or staging by type; the environment's login key; the app's user agent;
    /// the link state kept in `store` (default: the standard store).
    static std::shared_ptr<devicelink::LinkAccountServiceProtocol> makeService(
        const JEXConfig& config, std::shared_ptr<foundation::KeyValueStore> store = nullptr);
    /// Reads the service's stored state at once.
    static std::shared_ptr<JEXLinkAccountManager> make(
        std::shared_ptr<devicelink::LinkAccountServiceProtocol> service,
        std::shared_ptr<foundation::NotificationCenter> notificationCenter = nullptr);

    // MARK: State

    devicelink::LinkState linkState() const;
    /// Stores the state and posts (see above). Called off the main thread, it hops there first.
    void setLinkState(devicelink::LinkState state);
    bool isLinked() const;
    std::optional<std::string> linkedAccountUID() const;
    /// The linked account's e-mail as received, the empty text included; none when the device is not linked.
    std::optional<std::string> linkedAccountEmail() const;
    std::optional<devicelink::AccountType> linkedAccountType() const;
    std::optional<devicelink::LinkedAccountConsent> consentModel() const;
    /// Whether the status poll runs. Main thread only: the poll timer belongs to the main queue.
    bool isPolling() const;

    // MARK: GigyaUserContextProvider

    bool isLoggedIn() const override { return isLinked(); }
    bool isConsentGranted() const override;
    std::optional<std::string> displayName() const override;
    std::optional<std::string> uid() const override { return linkedAccountUID(); }
    std::optional<std::string> accountType() const override;
    std::optional<std::string> email() const override { return linkedAccountEmail(); }

    // MARK: Operations (completions on the main queue)

    /// On success, first starts the status poll for the code (until it expires or the device is linked), then
    /// completes.
    void getLinkAccountCode(Completion<devicelink::LinkAccountCode> completion);
    /// Completes first, then on success stores the answered state; a failure changes nothing.
    void checkLinkedAccount(Completion<devicelink::LinkState> completion = nullptr) override;
    /// Stops the poll and asks for a new code, ignoring the answer.
    void invalidateCode();
    /// Completes first, then on success stores the not-linked state.
    void unlinkAccount(Completion<core::Void> completion);
    /// Records consent; changes no stored state.
    void markAsConsented(Completion<core::Void> completion);

    JEXLinkAccountManager(std::shared_ptr<devicelink::LinkAccountServiceProtocol> service,
                          std::shared_ptr<foundation::NotificationCenter> notificationCenter);

private:
    void storeOnMain(devicelink::LinkState state);
    void startPolling(foundation::Date expiry);
    void stopPolling();
    void poll();

    std::shared_ptr<devicelink::LinkAccountServiceProtocol> service_;
    std::shared_ptr<foundation::NotificationCenter> center_;

    mutable std::mutex mutex_;
    devicelink::LinkState linkState_;

    // Main thread only.
    dispatch::Timer pollTimer_;
    std::optional<foundation::Date> codeExpiry_;
};

}  // namespace orvio
