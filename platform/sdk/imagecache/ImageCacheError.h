#pragma once
// The errors the image cache makes itself (transport errors of the download are passed on as they are).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Error.h"
#include "foundation/URL.h"

namespace imagecache {

inline constexpr std::string_view kImageCacheErrorDomain = "ImageCacheErrorDomain";
/// User-info key of the HTTP status of a refused download (an integer).
inline constexpr std::string_view kImageCacheErrorStatusCodeKey = "ImageCacheErrorDownloadStatusCodeKey";

enum class ImageCacheErrorCode : std::int64_t {
    /// The URL is empty or has no scheme.
    invalidURL = 1000,
    /// The bytes are empty, or not a PNG or JPEG that decodes.
    badImageData = 1001,
    /// The server answered with a status other than 2xx.
    invalidDownloadStatusCode = 2001,
    /// The answer was not an HTTP or file response.
    invalidDownloadResponse = 2002,
};

/// An error in the image-cache domain with an English description and the failing URL.
foundation::ErrorPtr makeImageCacheError(ImageCacheErrorCode code, std::string description,
                                         const std::string& failingURL, foundation::UserInfo extra = {});

}  // namespace imagecache
