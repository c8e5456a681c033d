#include "shared/Config/GigyaUserContextProvider.h"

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

std::shared_ptr<const GigyaUserContextProvider> makeNotLinked() {
    return std::make_shared<const NotLinked>();
}

core::SingletonSlot<const GigyaUserContextProvider>& gigyaUserContextProviderSlot() {
    static core::SingletonSlot<const GigyaUserContextProvider> s(&makeNotLinked);
    return s;
}

}  // namespace

std::shared_ptr<const GigyaUserContextProvider> GigyaUserContextProvider::current() {
    return gigyaUserContextProviderSlot().get();
}

void GigyaUserContextProvider::install(std::shared_ptr<const GigyaUserContextProvider> provider) {
    gigyaUserContextProviderSlot().exchange(provider ? std::move(provider) : makeNotLinked());
}

core::ScopedOverride<const GigyaUserContextProvider> GigyaUserContextProvider::overrideForTest(
    std::shared_ptr<const GigyaUserContextProvider> provider) {
    return core::ScopedOverride<const GigyaUserContextProvider>(gigyaUserContextProviderSlot(),
                                                                provider ? std::move(provider) : makeNotLinked());
}

}  // namespace orvio
