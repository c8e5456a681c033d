#pragma once
// HLS under /streams: master, media and audio playlists for VOD and live streams (the live window follows the
// clock), rating-card playlists and tiny segments. Playlists need a valid stream token in "hdnea".
#include "services/ServiceModule.h"

namespace orvio::services {

class StreamService : public ServiceModule {
public:
    explicit StreamService(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override { return {"/streams"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

    /// The query item that carries the stream token.
    static constexpr const char* tokenItem = "hdnea";

private:
    ServiceContext context_;
};

}  // namespace orvio::services
