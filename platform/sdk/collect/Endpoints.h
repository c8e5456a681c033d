#pragma once
// Where the collect and measurement senders post: the collect host with path "/event" and the measurement host
// with path "/collect". Start-up sets them from the environment settings (so that they reach the local services);
// until then they are placeholders that reach nothing real.
//
//     collect::Endpoints::setCurrent(*collect::Endpoints::fromHosts(env.tealiumHost, env.gaHost));
#include <optional>
#include <string_view>

#include "foundation/URL.h"

namespace collect {

struct Endpoints {
    static constexpr std::string_view kCollectPath = "/event";
    static constexpr std::string_view kMeasurementPath = "/collect";

    foundation::URL collect;      // {collect host}/event
    foundation::URL measurement;  // {measurement host}/collect

    /// The fixed paths appended to two hosts ("https://127.0.0.1:8443/tealium" → ".../tealium/event"); a host
    /// without scheme means https. Absent when either does not make an http(s) URL with a host.
    static std::optional<Endpoints> fromHosts(std::string_view collectHost, std::string_view measurementHost);
    /// The placeholders used until start-up sets the endpoints.
    static Endpoints defaults();

    /// The endpoints senders use now. Safe from any thread.
    static Endpoints current();
    static void setCurrent(Endpoints endpoints);
    static void resetToDefaults();
};

}  // namespace collect
