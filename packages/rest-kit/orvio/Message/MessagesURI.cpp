/*
 * Builds the messages query from the stored app id and sign-in flag, together with what the bundle
 * and the process report at the time of the call.
 */
#include "rest-kit/orvio/Message/MessagesURI.h"

#include "foundation/Bundle.h"
#include "foundation/ProcessInfo.h"

namespace restkit {

QueryItems MessagesURI::queryItems() const {
    QueryItems items{{"appId", std::string(toRaw(appId))}};
    if (auto bundle = foundation::Bundle::main()) {
        // Without a version the parameter is left out, not sent empty.
        if (auto version = bundle->info("CFBundleShortVersionString")) items.push_back({"appVersion", *version});
    }
    const auto process = foundation::ProcessInfo::processInfo();
    items.push_back({"platform", "tvos"});
    items.push_back({"platformVersion", process->operatingSystemVersion()});
    items.push_back({"device", process->machineName()});
    items.push_back({"authStatus", loggedIn ? "true" : "false"});
    return items;
}

}  // namespace restkit
