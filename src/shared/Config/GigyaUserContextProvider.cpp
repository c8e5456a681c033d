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

core::SingletonSlot<const GigyaUserContextProvider>& slot() {
    static core::SingletonSlot<const GigyaUserContextProvider> s(&makeNotLinked);
    return s;
}

}  // namespace

std::shared_ptr<const GigyaUserContextProvider> GigyaUserContextProvider::current() {
    return slot().get();
}

void GigyaUserContextProvider::install(std::shared_ptr<const GigyaUserContextProvider> provider) {
    slot().exchange(provider ? std::move(provider) : makeNotLinked());
}

core::ScopedOverride<const GigyaUserContextProvider> GigyaUserContextProvider::overrideForTest(
    std::shared_ptr<const GigyaUserContextProvider> provider) {
    return core::ScopedOverride<const GigyaUserContextProvider>(slot(),
                                                                provider ? std::move(provider) : makeNotLinked());
}

}  // namespace orvio
