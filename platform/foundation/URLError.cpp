/*
 * Builds and recognises errors of the URL loading domain. A code selects the description,
 * makeURLError() puts it into the user info together with the text of the failing URL, and
 * isURLError() tests an error for domain and code.
 */
#include "foundation/URLError.h"

#include <utility>

namespace foundation {

// The views returned point to string literals, so they stay valid for the whole run.
std::string_view urlErrorDescription(URLErrorCode code) {
    switch (code) {
        case URLErrorCode::Cancelled:
            return "cancelled";
        case URLErrorCode::BadURL:
            return "bad URL";
        case URLErrorCode::TimedOut:
            return "The request timed out.";
        case URLErrorCode::UnsupportedURL:
            return "unsupported URL";
        case URLErrorCode::CannotFindHost:
            return "A server with the specified hostname could not be found.";
        case URLErrorCode::CannotConnectToHost:
            return "Could not connect to the server.";
        case URLErrorCode::NetworkConnectionLost:
            return "The network connection was lost.";
        case URLErrorCode::NotConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case URLErrorCode::BadServerResponse:
            return "bad server response";
        case URLErrorCode::FileDoesNotExist:
            return "The requested URL was not found on this server.";
        case URLErrorCode::NoPermissionsToReadFile:
            return "You do not have permission to access the requested resource.";
        case URLErrorCode::SecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
    }
    // Reached only by a value that is no enumerator, such as an integer cast to the enum; the
    // switch has no default, which lets compilers warn about a code left out.
    return "unknown error";
}

ErrorPtr makeURLError(URLErrorCode code, std::optional<std::string> failingURL, UserInfo extra) {
    UserInfo info = std::move(extra);
    // Written after the caller's entries are in place, so the description and the URL keys below
    // win over equal keys in extra.
    info.insert_or_assign(std::string(kLocalizedDescriptionKey), std::string(urlErrorDescription(code)));
    if (failingURL) {
        info.insert_or_assign(std::string(kErrorFailingURLKey), *failingURL);
        // The text is moved only on its second use; the line above still needs a copy.
        info.insert_or_assign(std::string(kErrorFailingURLStringKey), std::move(*failingURL));
    }
    return Error::make(std::string(kURLErrorDomain), static_cast<std::int64_t>(code), std::move(info));
}

ErrorPtr makeURLError(URLErrorCode code, const URL& failingURL, UserInfo extra) {
    // Passing a std::string selects the overload above, and the error carries the full URL text,
    // not the masked form of description().
    return makeURLError(code, failingURL.absoluteString(), std::move(extra));
}

bool isURLError(const ErrorPtr& error, URLErrorCode code) {
    // The null test comes first. The domain counts too, since another domain may use the same
    // number.
    return error && error->code() == static_cast<std::int64_t>(code) && error->domain() == kURLErrorDomain;
}

}  // namespace foundation
