/*
 * Looks up images and fonts by name and gathers the names that yield nothing, so one run reports
 * the gaps together instead of ending at the first. Image lookups pass through one helper that
 * counts and records; the font loop does the same itself, since it loads fonts rather than images.
 * The two checks share no state and can run in either order, each returning its own result.
 */
#include "BundleCheck.h"

#include <cstdio>
#include <optional>

#include "core/RawTable.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/JEXFontLoader/JEXFontName.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardView.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "tvOS/Components/Subprofiles/SubprofileButtonsView.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameViewController.h"
#include "ui/graphics/Image.h"

namespace orvio {

namespace {

// `checked` counts lookups, not distinct names: a name reached by two routes counts twice and, if
// absent, is listed twice.
void look(BundleCheckResult& result, const std::string& name, const std::optional<ui::Image>& image) {
    ++result.checked;
    if (!image) result.missing.push_back(name);
}

void lookInMain(BundleCheckResult& result, const std::string& name) {
    look(result, name, ui::Image::named(name));
}

// Walks the enum's cases, so the names follow `core::allCases` and need no list here.
template <class E>
void lookUpAssets(BundleCheckResult& result) {
    for (const E value : core::allCases<E>()) lookInMain(result, std::string(core::toRaw(value)));
}

}  // namespace

BundleCheckResult checkBundleImages() {
    BundleCheckResult result;
    for (const auto& icon : design::VELImageAsset::allIcons())
        for (const char* rendition : {"16", "24", "32", "vector"}) {
            // A base name "play" would give "play/16", "play/24", "play/32" and "play/vector",
            // four lookups an icon.
            const std::string name = std::string(icon.baseName) + "/" + rendition;
            look(result, name, design::VELImageAsset::getImage(name).imageOrNil());
        }
    lookUpAssets<JEXIconAsset>(result);
    lookUpAssets<JEXImageAsset>(result);
    lookInMain(result, JEXPlaylistCardView::kSpecialEventIconName);
    lookInMain(result, JEXPlayerInfoPlaylistViewModel::kTileImageName);
    lookInMain(result, JEXPlaylistEndFrameViewController::kBackgroundImageName);
    lookInMain(result, PencilEditButton::kImageName);
    lookInMain(result, PencilEditButton::kFocusedPlatterName);
    for (int frame = 0; frame < JEXPlaylistEndFrameViewController::kFrameCount; ++frame) {
        char suffix[8];
        // Frame numbers have at least two digits: 0 gives "00", 7 gives "07".
        std::snprintf(suffix, sizeof suffix, "%02d", frame);
        lookInMain(result, JEXPlaylistEndFrameViewController::kFrameNamePrefix + std::string(suffix));
    }
    return result;
}

BundleCheckResult checkBundleFonts() {
    BundleCheckResult result;
    // Relies on the enumerators running from 0 without gaps up to `tabNumbersRegularItalic`; a
    // face added after that one needs this bound moved.
    for (int i = 0; i <= static_cast<int>(design::JEXFontName::tabNumbersRegularItalic); ++i) {
        const auto face = static_cast<design::JEXFontName>(i);
        ++result.checked;
        if (!design::JEXFontLoader::font(face, 12)) result.missing.push_back(std::string(design::toRaw(face)));
    }
    return result;
}

}  // namespace orvio
