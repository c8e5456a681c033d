/*
 * Builds the cache's own errors by merging a description and failing URL into the caller's user
 * info.
 */
#include "imagecache/ImageCacheError.h"

#include <utility>

namespace imagecache {

foundation::ErrorPtr makeImageCacheError(ImageCacheErrorCode code, std::string description,
                                         const std::string& failingURL, foundation::UserInfo extra) {
    // Starting from `extra` and writing afterwards makes the description replace any the caller
    // passed under that key.
    foundation::UserInfo info = std::move(extra);
    info[std::string(foundation::kLocalizedDescriptionKey)] = std::move(description);
    if (!failingURL.empty()) info[std::string(foundation::kErrorFailingURLStringKey)] = failingURL;
    return foundation::Error::make(std::string(kImageCacheErrorDomain), static_cast<std::int64_t>(code),
                                   std::move(info));
}

}  // namespace imagecache
