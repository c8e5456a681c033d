/*
 * Keeps at most one image URL per screen scale, so a cleared scale and one that was never set both
 * read back as none.
 */
#include "topshelf/TopShelf.h"

namespace topshelf {

void CarouselItem::setImageURL(std::optional<foundation::URL> url, ImageTraits traits) {
    if (url) {
        imageURLs_.insert_or_assign(traits, std::move(*url));
    } else {
        imageURLs_.erase(traits);
    }
}

std::optional<foundation::URL> CarouselItem::imageURL(ImageTraits traits) const {
    const auto it = imageURLs_.find(traits);
    if (it == imageURLs_.end()) return std::nullopt;
    return it->second;
}

}  // namespace topshelf
