#pragma once
// Errors of URL loading: the "NSURLErrorDomain" codes with their usual English descriptions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Error.h"
#include "foundation/URL.h"

namespace foundation {

inline constexpr std::string_view kURLErrorDomain = "NSURLErrorDomain";

enum class URLErrorCode : std::int64_t {
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    FileDoesNotExist = -1100,
    NoPermissionsToReadFile = -1102,
    SecureConnectionFailed = -1200,
};

/// The English description of a code ("The request timed out.", "cancelled"...).
std::string_view urlErrorDescription(URLErrorCode code);

/// An error in "NSURLErrorDomain" with "NSLocalizedDescription" and, when a failing URL is given,
/// "NSErrorFailingURLKey" and "NSErrorFailingURLStringKey" (both the URL's text). `extra` entries are added
/// (an underlying error, a debug description) without replacing those.
ErrorPtr makeURLError(URLErrorCode code, std::optional<std::string> failingURL = std::nullopt, UserInfo extra = {});
ErrorPtr makeURLError(URLErrorCode code, const URL& failingURL, UserInfo extra = {});

/// Whether the error is in "NSURLErrorDomain" with that code.
bool isURLError(const ErrorPtr& error, URLErrorCode code);

}  // namespace foundation
