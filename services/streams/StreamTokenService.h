#pragma once
// The catalogue's stream-token endpoint, GET /catalogue/auth/hls/sign?ts=…&hn=…&d=…&sig=…: checks, in order, the
// signature (HMAC-SHA256 under the "streamTokenSecret" setting over the raw signed path as received, from "/auth"
// up to "&sig="), the timestamp (within the skew of the service clock), the device kind (not empty) and the house
// number (a known video or live stream). Answers 200 text/plain with a token "v1-{exp}-{HN}-{mac}", 403 with an
// empty body for a bad signature, timestamp or device kind, 404 for an unknown house number.
#include "services/ServiceModule.h"

namespace orvio::services {

class StreamTokenService : public ServiceModule {
public:
    explicit StreamTokenService(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override { return {"/catalogue/auth/hls/sign"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

private:
    ServiceContext context_;
};

}  // namespace orvio::services
