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

}  // namespace

std::shared_ptr<const GigyaUserContextProvider> GigyaUserContextProvider::notLinked() {
    return std::make_shared<const NotLinked>();
}

}  // namespace orvio
