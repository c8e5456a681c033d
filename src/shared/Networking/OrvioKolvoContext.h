#pragma once
// The user-data service's request context: the environment's Kolvo base URL, the app's user agent, the product
// "orvio", and the addressed user: the given profile uid, or the linked account's UID when none is given.
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/kolvo/KolvoContext.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {

class OrvioKolvoContext : public restkit::KolvoContext {
public:
    explicit OrvioKolvoContext(std::optional<std::string> uid = std::nullopt,
                               std::shared_ptr<const JEXConfig> config = nullptr);

    foundation::URL baseURL() const override;
    restkit::HeaderMap HTTPHeaderFields() const override;
    std::optional<std::string> uid() const override;
    restkit::SourceSystem source() const override { return restkit::SourceSystem::orvio; }

private:
    std::optional<std::string> uid_;
    std::shared_ptr<const JEXConfig> config_;
};

}  // namespace orvio
