#pragma once
// The messages request: which app asks, its version, the platform, the system version, the device model and
// the sign-in state. The query is read afresh each time.
#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Message/Message.h"

namespace restkit {

class MessagesURI final : public ResourceURI {
public:
    MessagesURI(MessagesAppId appId, bool loggedIn) : appId(appId), loggedIn(loggedIn) {}
    std::string path() const override { return "v2/messages"; }
    /// "appId", "appVersion" (only when the main bundle has a short version string), "platform" = "tvos",
    /// "platformVersion", "device", "authStatus".
    QueryItems queryItems() const override;

    MessagesAppId appId;
    bool loggedIn;
};

}  // namespace restkit
