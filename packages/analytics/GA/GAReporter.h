#pragma once
// Sends direct Google Analytics hits (Measurement Protocol v1 GET requests), fire and forget: the eight fixed
// items (v, an, tid, av, cid, t, ua, ul), then the hit's parameters under the names of the event's
// specification file. Each hit is also written to the last-context holder under the Firebase slot.
//
//   GAReporter ga("UA-1", GADirectSupportedApps::Orvio);
//   ga.send(Event::Screen::Viewed, {{"screenname", "home"}});
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Events/Event.h"
#include "analytics/GA/GAMapper.h"
#include "foundation/URLRequest.h"

namespace analytics {

/// The text percent-encoded for use in a URL: letters, marks and digits in the Unicode sense and "-._~/?" stay,
/// every other character becomes the percent escapes of its UTF-8 bytes. "" when the text is not valid UTF-8.
std::string rfc3986PercentEncoded(std::string_view text);

/// The device facts a hit describes itself with.
struct GADevice {
    std::string modelName;
    std::string systemVersion;
    /// The vendor identifier as 36-character upper-case UUID text; absent when the device gives none.
    std::optional<std::string> vendorIdentifier;

    /// This device as the process information describes it: its model ("Apple TV"), its system version and its
    /// vendor identifier.
    static GADevice current();
};

class GAReporter {
public:
    GAReporter(std::string trackingId, GADirectSupportedApps app, const GADevice& device = GADevice::current());

    const std::string& tid() const { return tid_; }
    const std::string& cid() const { return cid_; }
    const std::string& appName() const { return appName_; }
    const std::string& appVersion() const { return appVersion_; }
    const std::string& ua() const { return ua_; }

    /// Builds the hit and starts the request on the shared collect sender; a hit without a URL is dropped.
    template <class E>
    requires GADirect<E> && MappableParametersNamesSpec<E>
    void send(E event, const ParameterDict& parameters) const {
        sendHit(toRaw(gaHit(event)), specFilePrefix(event), parameters);
    }
    /// The request of a hit (recording it in the last-context holder); absent when no URL can be formed.
    std::optional<foundation::URLRequest> request(std::string_view hitType, std::string_view specFilePrefix,
                                                  const ParameterDict& parameters) const;

private:
    void sendHit(std::string_view hitType, std::string_view specFilePrefix, const ParameterDict& parameters) const;

    std::string tid_;
    std::string cid_;
    std::string appName_;
    std::string appVersion_;
    std::string ua_;
    std::string ul_ = "en";
    GAMapper gaParameterMapper_;
};

}  // namespace analytics
