/*
 * Looks up the design system's images by asset name and settles the mode they render in. Both
 * `imageOrNil` and `JEXIconImage` fetch from the components bundle and pass the result through
 * `declared`, which asks `declaredRenderingMode` for the mode; `image`, `originalImage` and
 * `imageFromAsset` build on `imageOrNil`. One macro list yields both the `icons` table, used to
 * recognise catalogue names, and the accessors that hand out the typed constants, so the two
 * cannot drift apart.
 */
#include "design-system/common/Assets/VELImageAsset.h"

#include <algorithm>
#include <array>

#include "core/Misuse.h"
#include "design-system/JEXFontLoader/ResourceBundle.h"
#include "design-system/common/Assets/VELImageAssetRendering.h"
#include "imagecache/ImageViewLoading.h"

namespace design {

namespace {

/// The image as the catalogue declares it.
std::optional<ui::Image> declared(std::optional<ui::Image> image, std::string_view name) {
    // The mode depends on the name alone, so an absent image passes through as none. With
    // `automatic` the image is returned untouched and keeps whatever mode it was loaded with.
    const auto mode = VELImageAsset::declaredRenderingMode(name);
    if (image && mode != ui::ImageRenderingMode::automatic) return image->withRenderingMode(mode);
    return image;
}

}  // namespace

std::optional<ui::Image> VELImageAssetType::imageOrNil() const {
    return declared(ui::Image::named(name, componentsBundle()), name);
}

ui::Image VELImageAssetType::image() const {
    auto found = imageOrNil();
    // An empty result must end here, because the next line dereferences the optional unchecked.
    if (!found) core::fatal("Unable to load image named " + name + ".");
    return *found;
}

ui::Image VELImageAssetType::originalImage() const {
    // Replaces the template mode that `image()` has already set on a pictogram, so the order
    // matters: the last mode applied wins.
    return image().withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

std::optional<ui::Image> imageFromAsset(const VELImageAssetType& asset) {
    return asset.imageOrNil();
}

const foundation::Bundle& forVELComponent() {
    return componentsBundle();
}

std::optional<ui::Image> JEXIconImage(const std::string& name, const std::optional<ui::TraitCollection>& traits) {
    // The traits affect only which variant is fetched; the rendering mode still comes from the
    // name.
    return declared(ui::Image::named(name, componentsBundle(), traits), name);
}

void setImage(ui::ImageView& view, const foundation::URL& url) {
    imagecache::setImage(view, url);
}

}  // namespace design

namespace design::VELImageAsset {

namespace {

// Joins the two parts with the same slash that `declaredRenderingMode` later splits on: "play" and
// "24" give "play/24".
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
    // The span refers to a constexpr array with static storage, so it stays valid for the whole
    // run.
    return icons;
}

bool isLogo(std::string_view baseName) {
    // The mark needs its own comparison because its hyphen keeps it from matching the "jex_"
    // prefix. The prefixes alone decide here, so a name outside the catalogue can pass too;
    // `declaredRenderingMode` checks membership first.
    return baseName.starts_with("brand_") || baseName.starts_with("jex_") || baseName == "jex-mark";
}

ui::ImageRenderingMode declaredRenderingMode(std::string_view assetName) {
    // Splits at the last slash: "series/vector" gives base "series" and rendition "vector". A name
    // without a slash can't be a catalogue name and stays `automatic`.
    const auto slash = assetName.rfind('/');
    if (slash == std::string_view::npos) return ui::ImageRenderingMode::automatic;
    const auto base = assetName.substr(0, slash);
    const auto rendition = assetName.substr(slash + 1);
    if (rendition != "16" && rendition != "24" && rendition != "32" && rendition != "vector")
        return ui::ImageRenderingMode::automatic;
    // Compares whole base names in a linear scan, repeated on every image lookup. An unknown base
    // such as "foo" in "foo/24" therefore stays `automatic` instead of becoming a template.
    const auto known = std::ranges::any_of(icons, [base](const Icon& icon) { return icon.baseName == base; });
    if (!known || isLogo(base)) return ui::ImageRenderingMode::automatic;
    return ui::ImageRenderingMode::alwaysTemplate;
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
