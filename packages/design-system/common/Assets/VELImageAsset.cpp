#include "design-system/common/Assets/VELImageAsset.h"

#include <array>

#include "core/Misuse.h"
#include "design-system/JEXFontLoader/ResourceBundle.h"
#include "imagecache/ImageViewLoading.h"

namespace design {

std::optional<ui::Image> VELImageAssetType::imageOrNil() const {
    return ui::Image::named(name, componentsBundle());
}

ui::Image VELImageAssetType::image() const {
    auto found = imageOrNil();
    if (!found) core::fatal("Unable to load image named " + name + ".");
    return *found;
}

ui::Image VELImageAssetType::originalImage() const {
    return image().withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

std::optional<ui::Image> imageFromAsset(const VELImageAssetType& asset) {
    return asset.imageOrNil();
}

const foundation::Bundle& forVELComponent() {
    return componentsBundle();
}

std::optional<ui::Image> JEXIconImage(const std::string& name, const std::optional<ui::TraitCollection>& traits) {
    return ui::Image::named(name, componentsBundle(), traits);
}

void setImage(ui::ImageView& view, const foundation::URL& url) {
    imagecache::setImage(view, url);
}

}  // namespace design

namespace design::VELImageAsset {

namespace {

VELImageAssetType named(std::string_view base, std::string_view rendition) {
    std::string name(base);
    name += '/';
    name += rendition;
    return VELImageAssetType{std::move(name)};
}

#define VEL_IMAGE_ASSET_ENTRY(Enum, base) Icon{#Enum, base},
// A plain array: deducing a std::array from 371 elements exceeds clang's fold-expression nesting limit.
constexpr Icon icons[] = {VEL_IMAGE_ASSET_LIST(VEL_IMAGE_ASSET_ENTRY)};
#undef VEL_IMAGE_ASSET_ENTRY

}  // namespace

VELImageAssetType getImage(std::string_view name) {
    return VELImageAssetType{std::string(name)};
}

std::span<const Icon> allIcons() {
    return icons;
}

// Function-local statics: each constant is built once, on its first read, whatever the thread.
#define VEL_IMAGE_ASSET_DEFINE(Enum, base)                            \
    const VELImageAssetType& Enum::_16() {                            \
        static const VELImageAssetType value = named(base, "16");     \
        return value;                                                 \
    }                                                                 \
    const VELImageAssetType& Enum::_24() {                            \
        static const VELImageAssetType value = named(base, "24");     \
        return value;                                                 \
    }                                                                 \
    const VELImageAssetType& Enum::_32() {                            \
        static const VELImageAssetType value = named(base, "32");     \
        return value;                                                 \
    }                                                                 \
    const VELImageAssetType& Enum::vector() {                         \
        static const VELImageAssetType value = named(base, "vector"); \
        return value;                                                 \
    }
VEL_IMAGE_ASSET_LIST(VEL_IMAGE_ASSET_DEFINE)
#undef VEL_IMAGE_ASSET_DEFINE

}  // namespace design::VELImageAsset
