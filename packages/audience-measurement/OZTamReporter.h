#pragma once
// The audience-measurement reporter of one playback: turns the player's media events into session calls on the
// measurement service and answers the service's position readings. The player creates one per playback and calls
// `report` directly (it is never registered with the analytics listener); only media events do anything. Runs
// on the main queue.
#include <memory>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/Reporter.h"
#include "audience-measurement/OZTamContextMapper.h"
#include "oztam/Service.h"

namespace orvio::oztam {

/// The device id sent when the advertising identifier is off.
inline constexpr std::string_view kNoDeviceId = "0000-0000-0000-0000";

class OZTamReporter final : public analytics::Reporter,
                            public ::oztam::PositionSource,
                            public std::enable_shared_from_this<OZTamReporter> {
public:
    /// Makes the measurement service from publisher id, vendor version, production flag and verbose flag; without
    /// a service (it could not be made) the reporter reports nothing.
    static std::shared_ptr<OZTamReporter> make(std::string publisherId, std::string vendorVersion,
                                               bool ozTamProdService, bool ozTamLogVerbose, std::string appUserID = "",
                                               bool enableIDFA = false);

    void report(std::string_view event, const analytics::ContextDict& context) override;
    bool valid(std::string_view) const override { return true; }

    /// The service's position reading: the last known media position in seconds.
    double getMediaPosition() const { return currentMediaPosition_; }
    double currentPosition() const override { return getMediaPosition(); }
    bool isSeeking() const { return isSeeking_; }
    const std::shared_ptr<::oztam::Service>& service() const { return ozTamService_; }

private:
    OZTamReporter(std::string publisherId, std::string appUserID, bool enableIDFA,
                  std::shared_ptr<::oztam::Service> service);

    void handleMediaEvent(std::string_view name, const analytics::ContextDict& context);
    void reportPlayerLoaded(const analytics::ContextDict& context);
    void reportMediaPlayed(const analytics::ContextDict& context);
    void reportMediaProgress(const analytics::ContextDict& context);
    void reportMediaSeek(const analytics::ContextDict& context);

    OZTamContextMapper mapper_;
    std::shared_ptr<::oztam::Service> ozTamService_;
    std::string publisherID_;
    std::string appUserID_;
    bool enableIDFA_ = false;
    double currentMediaPosition_ = 0;
    bool isSeeking_ = false;
};

}  // namespace orvio::oztam
