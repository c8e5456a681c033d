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

/// The path of a request, relative to the service's base URL: plain text that the builder escapes, or a path
/// whose segments the endpoint has already percent-encoded (each identifier exactly once, as one segment), which
/// the builder appends as it stands and never escapes again.
class RequestPath {
public:
    RequestPath(std::string_view text) : text_(text) {}    // NOLINT: plain text converts implicitly
    RequestPath(const std::string& text) : text_(text) {}  // NOLINT
    RequestPath(const char* text) : text_(text) {}         // NOLINT
    static RequestPath encoded(std::string encodedText) {
        RequestPath path(std::move(encodedText), true);
        return path;
    }

    const std::string& text() const { return text_; }
    bool isEncoded() const { return encoded_; }

private:
    RequestPath(std::string text, bool encoded) : text_(std::move(text)), encoded_(encoded) {}
    std::string text_;
    bool encoded_ = false;
};

struct URLBuilder {
    /// The request, or none when the parts cannot form a URL. A plain path is appended as path text (one "/" at
    /// the join, "/" inside it separating segments, "?", "#" and "%" escaped into the path); an encoded path is
    /// appended as it stands and builds nothing when it is not a valid encoded path. A path holding a "." or ".."
    /// segment (an encoded "%2E" counts as ".") builds nothing, so no caller-given text can climb out of the
    /// service's base path (empty segments are allowed: catalogue references make "v2//show/..."). Query items
    /// go after the base URL's own, in order.
    static std::optional<foundation::URLRequest> urlrequest(const foundation::URL& baseUrl, const RequestPath& path,
                                                            const QueryItems& queries, const HeaderMap& HTTPHeaders,
                                                            const std::optional<std::string>& httpMethod,
                                                            const std::optional<foundation::Data>& postData,
                                                            double timeOut);
};

}  // namespace restkit
