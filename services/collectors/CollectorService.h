#pragma once
// The analytics collectors and the SDK recordings of the player SDKs. Every post is answered at once, whatever is
// wrong with it (real collectors do not tell the sender either), and recorded in the hit store with `accepted`
// and the `problems` found:
//   POST /tracker/com.snowplowanalytics.snowplow/tp2   collector "tracker"   200 "ok"
//   POST /tealium/event                                 collector "tealium"   204
//   GET  /ga/collect                                    collector "ga"        200, a 35-byte GIF
//   POST /sdk/youbora, POST /sdk/oztam                  collectors "youbora", "oztam"   204
// Expected account identities come from the settings: tealiumAccount, tealiumProfile, tealiumDataSourceKey,
// gaTrackingId (always compared), youboraAccountCode and oztamPublisherId (compared when set).
#include <optional>
#include <string>
#include <vector>

#include "services/ServiceModule.h"

namespace orvio::services {

class CollectorService : public ServiceModule {
public:
    explicit CollectorService(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override {
        return {"/tracker", "/tealium", "/ga", "/sdk/youbora", "/sdk/oztam"};
    }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

private:
    /// Records the request as a hit of `collector`; `body` replaces the request body when given (unpacked forms).
    void record(const Request& request, const std::string& collector, std::vector<std::string> problems,
                std::optional<std::string> body = std::nullopt);

    Response tracker(const Request& request);
    Response tealium(const Request& request);
    Response ga(const Request& request);
    Response sdk(const Request& request, const std::string& name);

    ServiceContext context_;
};

}  // namespace orvio::services
