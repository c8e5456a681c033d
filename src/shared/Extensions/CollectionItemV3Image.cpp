/*
 * Fills each image variant by scanning the item's image list, read once, for the first record that
 * fits a rule on its type or name.
 */
#include "shared/Extensions/CollectionItemV3Image.h"

#include <functional>
#include <vector>

namespace orvio {

namespace {

using Images = std::optional<std::vector<restkit::ImageInfo>>;

std::optional<std::string> firstURL(const Images& images, const std::function<bool(const restkit::ImageInfo&)>& rule) {
    if (!images) return std::nullopt;
    for (const restkit::ImageInfo& image : *images) {
        if (rule(image)) return image.url;
    }
    return std::nullopt;
}

auto byType(std::string_view type) {
    // The rule keeps a view of the text, not a copy, so the text must outlive it; the constructor
    // passes literals.
    return [type](const restkit::ImageInfo& image) { return image.type == type; };
}

auto byName(std::string_view name) {
    return [name](const restkit::ImageInfo& image) { return image.name && *image.name == name; };
}

}  // namespace

CollectionItemV3Image::CollectionItemV3Image(const restkit::CollectionItem& item) {
    const Images images = item.images();
    portraitTitledThumbnail = firstURL(images, byType("portrait-titled"));
    fullColorContentLogo = firstURL(images, byName("fullColorContentLogo"));
    thumbnail = firstURL(images, byName("episodeThumbnail"));
    // The fallback runs both when no episode record exists and when the first one has no URL, as
    // firstURL answers the same for both.
    if (!thumbnail) thumbnail = firstURL(images, byName("seriesThumbnail"));
    titledThumbnail = firstURL(images, byType("thumb-titled"));
    squareOneThumbnail = firstURL(images, byType("square-one"));
    squareTwoThumbnail = firstURL(images, byType("square-two"));
}

}  // namespace orvio
