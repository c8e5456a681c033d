#pragma once
// Runs the login API's requests and keeps the device's identifier and link state in a key-value store (the
// standard store by default) so that they survive restarts. Holds no state of its own: copies share the store,
// and overlapping operations never wait for one another (the later status answer decides the stored state).
// A state change is stored before the completion runs, on the same thread.
//
//     devicelink::LinkAccountService service(devicelink::Environment::production(), settings.loginApiKey, agent);
//     service.checkState(devicelink::Product::Orvio, [](const devicelink::LinkResult<devicelink::LinkState>& r) {
//         dispatch::Queue::main().async([r] { ... });
//     });
#include <memory>
#include <optional>
#include <string>

#include "device-link/Environment.h"
#include "device-link/LinkAccountServiceProtocol.h"
#include "foundation/KeyValueStore.h"
#include "rest-kit/Core/Context.h"

namespace devicelink {

class LinkAccountService final : public LinkAccountServiceProtocol {
public:
    /// The environment's context with the API key (a setting of the app's environment, never a literal) and the
    /// user agent, over `userDefaults` (null: the standard store).
    LinkAccountService(const Environment& environment, const std::string& apiKey,
                       const std::optional<std::string>& userAgent,
                       std::shared_ptr<foundation::KeyValueStore> userDefaults = nullptr);
    LinkAccountService(std::shared_ptr<const restkit::Context> context,
                       std::shared_ptr<foundation::KeyValueStore> userDefaults);

    LinkState linkState() const override;
    void getLinkAccountCode(Product product, LinkCompletion<LinkAccountCode> completion) const override;
    void checkState(Product product, LinkCompletion<LinkState> completion) const override;
    void unlinkAccount(Product product, LinkCompletion<core::Void> completion) const override;
    void markAsConsented(Product product, LinkCompletion<core::Void> completion) const override;

    const std::shared_ptr<const restkit::Context>& restContext() const { return restContext_; }
    const std::shared_ptr<foundation::KeyValueStore>& userDefaults() const { return userDefaults_; }

private:
    std::shared_ptr<const restkit::Context> restContext_;
    std::shared_ptr<foundation::KeyValueStore> userDefaults_;
};

}  // namespace devicelink
