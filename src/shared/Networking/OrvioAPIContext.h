#pragma once
// The catalogue API's request context: "https://" + the catalogue host, the app's user agent, 30 seconds unless
// another time-out is preferred.
//
// The host is the application group's stored "orvio-api-base-url" when it is present and forms a valid URL with a
// host; otherwise the selected environment's catalogue host.
#include <memory>
#include <optional>

#include "rest-kit/Core/Context.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {

class OrvioAPIContext : public restkit::Context {
public:
    explicit OrvioAPIContext(std::optional<double> preferredRequestTimeout = std::nullopt,
                             std::shared_ptr<const JEXConfig> config = nullptr);

    foundation::URL baseURL() const override;
    restkit::HeaderMap HTTPHeaderFields() const override;
    double requestTimeout() const override;

    /// "https://" + host when that is a valid URL with a host; none otherwise.
    static std::optional<foundation::URL> catalogueURL(const std::string& host);

private:
    std::optional<double> preferredRequestTimeout_;
    std::shared_ptr<const JEXConfig> config_;
};

}  // namespace orvio
