/*
 * Joins a request description, the caller's context and the shared decoder into a loadable
 * resource. Each builder makes a temporary URI object from its arguments and passes it to
 * Resource::make, whose empty result goes back to the caller unchanged. LinkAccountService handles
 * that empty case and starts the load.
 */
#include "device-link/LinkAccountResource.h"

#include "device-link/LinkAccountCodeURI.h"
#include "device-link/MarkAsConsentedURI.h"
#include "device-link/UnlinkAccountURI.h"
#include "device-link/ValidateLinkAccountURI.h"

namespace devicelink {

const restkit::JSONDecoder& LinkAccountResource::defaultDecoder() {
    // A function-local static is initialised once even when first calls race, and it lives until
    // program exit, so the returned reference stays valid between calls.
    static const restkit::JSONDecoder decoder;
    return decoder;
}

std::optional<restkit::Resource<LinkAccountCode>> LinkAccountResource::linkAccountCode(
    const std::string& deviceID, const std::string& deviceName, const std::string& productID,
    const restkit::Context& context) {
    return restkit::Resource<LinkAccountCode>::make(LinkAccountCodeURI(deviceID, deviceName, productID), context,
                                                    defaultDecoder());
}

std::optional<restkit::Resource<LinkedAccountDetail>> LinkAccountResource::validateLinkAccount(
    const std::string& deviceID, const std::string& productID, const restkit::Context& context) {
    return restkit::Resource<LinkedAccountDetail>::make(ValidateLinkAccountURI(deviceID, productID), context,
                                                        defaultDecoder());
}

// Unlike the status and consent requests, this one names the account as well as the device; the
// service takes that UID from the stored link.
std::optional<restkit::Resource<UnlinkAccountSuccess>> LinkAccountResource::unlinkAccount(
    const std::string& deviceID, const std::string& UID, const std::string& productID,
    const restkit::Context& context) {
    return restkit::Resource<UnlinkAccountSuccess>::make(UnlinkAccountURI(deviceID, UID, productID), context,
                                                         defaultDecoder());
}

// Decodes into the same type as the unlink answer, so a change to UnlinkAccountSuccess affects
// both requests.
std::optional<restkit::Resource<UnlinkAccountSuccess>> LinkAccountResource::markAsConsented(
    const std::string& deviceID, const std::string& productID, const restkit::Context& context) {
    return restkit::Resource<UnlinkAccountSuccess>::make(MarkAsConsentedURI(deviceID, productID), context,
                                                         defaultDecoder());
}

}  // namespace devicelink
