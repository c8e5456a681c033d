#pragma once
// Sidecar captions: WebVTT under /captions/vtt (hand-written or generated from the video's duration), rolling
// live WebVTT under /captions/live, and XML captions under /web/orvio/captions.
#include "services/ServiceModule.h"

namespace orvio::services {

class CaptionService : public ServiceModule {
public:
    explicit CaptionService(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override { return {"/captions", "/web/orvio/captions"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

private:
    ServiceContext context_;
};

}  // namespace orvio::services
