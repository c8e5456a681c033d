#pragma once
// The four login API requests as runnable resources of the service client, and the one decoder of their answers.
// Builders send nothing: the request goes out when the resource is loaded. None when no request can be formed
// from the context's base URL and the path.
#include <optional>
#include <string>

#include "device-link/LinkAccountCode.h"
#include "device-link/LinkedAccountDetail.h"
#include "device-link/UnlinkAccountSuccess.h"
#include "rest-kit/Core/Context.h"
#include "rest-kit/Core/JSONDecoder.h"
#include "rest-kit/Core/Resource.h"

namespace devicelink {

struct LinkAccountResource {
    /// Made once and shared by every answer; dates go through iso8601Full (LinkDates.h).
    static const restkit::JSONDecoder& defaultDecoder();

    static std::optional<restkit::Resource<LinkAccountCode>> linkAccountCode(const std::string& deviceID,
                                                                             const std::string& deviceName,
                                                                             const std::string& productID,
                                                                             const restkit::Context& context);
    static std::optional<restkit::Resource<LinkedAccountDetail>> validateLinkAccount(const std::string& deviceID,
                                                                                     const std::string& productID,
                                                                                     const restkit::Context& context);
    static std::optional<restkit::Resource<UnlinkAccountSuccess>> unlinkAccount(const std::string& deviceID,
                                                                                const std::string& UID,
                                                                                const std::string& productID,
                                                                                const restkit::Context& context);
    static std::optional<restkit::Resource<UnlinkAccountSuccess>> markAsConsented(const std::string& deviceID,
                                                                                  const std::string& productID,
                                                                                  const restkit::Context& context);
};

}  // namespace devicelink
