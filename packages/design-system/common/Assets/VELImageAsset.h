#pragma once
// The design system's icon catalogue: every icon in four renditions ("16", "24", "32", "vector"), each a typed
// constant holding only its asset name, base + "/" + rendition ("play_from_beginning/32"). Constants are made on
// first read (thread-safe) and cost nothing before.
//
//   VELImageAsset::Series::vector().name        // "series/vector"
//   VELImageAsset::getImage("play/24").name     // any text, unchecked: names that come from data
//
// The base is the icon's name in lower case with "_" before each inner capital ("TextSms" → "text_sms"); `NavDown`
// ("nav-down") and the maker's mark `JexMark` ("jex-mark") have a hyphen instead. Besides 361 pictograms the
// catalogue holds 11 logos: the maker's (`JexLogo`, `JexLogoHorizontal`, `JexLogoMono`, `JexLogoReversed`,
// `JexMark`) and one per brand (`BrandBexil` ... `BrandWumbly`).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design-system/common/Assets/VELImageAssetList.h"
#include "foundation/Bundle.h"
#include "foundation/URL.h"
#include "ui/graphics/Image.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/ImageView.h"

namespace design {

/// One asset name of the catalogue (or any name a caller wraps). No equality: compare `name`.
///
/// Images come from the design system's resource bundle ("VELComponents_VELComponents"). Names that come from data
/// are looked up with `imageOrNil`; `image` and `originalImage` are for the catalogue's own constants, whose images
/// the bundle must hold: a missing one stops the program ("Unable to load image named <name>.").
struct VELImageAssetType {
    std::string name;

    /// The bundle's image of this name; none when it holds none.
    std::optional<ui::Image> imageOrNil() const;
    ui::Image image() const;
    /// `image()` drawn in its own colours, never tinted as a template.
    ui::Image originalImage() const;
};

/// The image of `asset` (the same lookup as `imageOrNil`).
std::optional<ui::Image> imageFromAsset(const VELImageAssetType& asset);
/// The design system's resource bundle.
const foundation::Bundle& forVELComponent();
/// The image named `name` in the design system's bundle for the caller's trait collection (the variant drawn for
/// its appearance when the bundle holds one); none when the bundle holds no such image.
std::optional<ui::Image> JEXIconImage(const std::string& name,
                                      const std::optional<ui::TraitCollection>& traits = std::nullopt);
/// Loads the URL's picture into the image view through the image cache (no completion: a failed download leaves
/// the view as it was); a later call on the same view cancels the earlier load.
void setImage(ui::ImageView& view, const foundation::URL& url);

namespace VELImageAsset {

/// Wraps the text unchanged; nothing checks that the catalogue or the bundle knows it.
VELImageAssetType getImage(std::string_view name);

/// One catalogue entry: the icon's name and the base of its asset names.
struct Icon {
    std::string_view enumName;
    std::string_view baseName;
};
/// Every icon of the catalogue, in the order of the icon names.
std::span<const Icon> allIcons();

#define VEL_IMAGE_ASSET_DECLARE(Enum, base)                \
    struct Enum {                                          \
        static constexpr std::string_view baseName = base; \
        static const VELImageAssetType& _16();             \
        static const VELImageAssetType& _24();             \
        static const VELImageAssetType& _32();             \
        static const VELImageAssetType& vector();          \
    };
VEL_IMAGE_ASSET_LIST(VEL_IMAGE_ASSET_DECLARE)
#undef VEL_IMAGE_ASSET_DECLARE

}  // namespace VELImageAsset

}  // namespace design
