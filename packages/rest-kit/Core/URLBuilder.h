#pragma once
// Joins a base URL, a path, query items, headers, a method, a body and a time-out into one URL request.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Data.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

/// Header name to value; names are distinct, the order is not meaningful.
using HeaderMap = std::map<std::string, std::string>;

struct URLBuilder {
    /// The request, or none when the parts cannot form a URL. The path is appended as path text (one "/" at the
    /// join, "/" inside it separating segments, "?" and "#" escaped into the path); a path holding a "." or ".."
    /// segment builds nothing, so no caller-given text can climb out of the service's base path (empty segments
    /// are allowed: catalogue references make "v2//show/..."). Query items go after the base URL's own, in order.
    static std::optional<foundation::URLRequest> urlrequest(const foundation::URL& baseUrl,
                                                            std::string_view pathComponents, const QueryItems& queries,
                                                            const HeaderMap& HTTPHeaders,
                                                            const std::optional<std::string>& httpMethod,
                                                            const std::optional<foundation::Data>& postData,
                                                            double timeOut);

    /// For a request built from a path whose segments were percent-encoded by the caller (an identifier holding
    /// "/" travels as "%2F", one segment): the builder escaped their "%" signs once more ("%252F"); this takes that
    /// escape back in the appended path. The request is unchanged when `encodedPath` holds no "%" or does not end
    /// the request's path.
    static foundation::URLRequest restoringEncodedPath(foundation::URLRequest request, std::string_view encodedPath);
};

}  // namespace restkit
