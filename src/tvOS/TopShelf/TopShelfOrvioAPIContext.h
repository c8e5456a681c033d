#pragma once
// The catalogue API as the Top Shelf extension reaches it: "https://" + the stored host, the user agent as the one
// header, and a 5-second time-out so the extension answers quickly.
#include <optional>
#include <string>

#include "foundation/URL.h"
#include "rest-kit/Core/Context.h"

namespace orvio {

class TopShelfOrvioAPIContext final : public restkit::Context {
public:
    static constexpr double kRequestTimeout = 5;

    explicit TopShelfOrvioAPIContext(std::string apiBaseUrl) : apiBaseUrl_(std::move(apiBaseUrl)) {}
    const std::string& apiBaseUrl() const { return apiBaseUrl_; }

    /// "https://" + the host; none when that is not a URL with a host.
    static std::optional<foundation::URL> catalogueURL(const std::string& apiBaseUrl);

    /// The catalogue URL; only called for a context whose host makes one (see `catalogueURL`).
    foundation::URL baseURL() const override;
    /// "user-agent": the extension's user agent; nothing when it has none.
    restkit::HeaderMap HTTPHeaderFields() const override;
    double requestTimeout() const override { return kRequestTimeout; }

private:
    std::string apiBaseUrl_;
};

}  // namespace orvio
