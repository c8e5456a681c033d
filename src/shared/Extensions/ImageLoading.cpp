#include "shared/Extensions/ImageLoading.h"

#include <algorithm>
#include <memory>

#include "design-system/common/Assets/VELImageAsset.h"
#include "foundation/Console.h"
#include "foundation/URL.h"
#include "imagecache/ImageManager.h"
#include "shared/Config/JEXConfig.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

namespace {

// Identity, not content, is the key.
constexpr char imageDownloadKey[] = "imageDownloadKey";

}  // namespace

imagecache::ImageLoadOperationPtr loadImagePath(const std::optional<std::string>& path, const JEXConfig& config,
                                                ImageCompletion completion) {
    if (!path) {
        if (completion) completion(core::fail(JEXImageError{"image path was nil"}));
        return nullptr;
    }
    if (const auto url = foundation::URL::parse(*path)) {
        const auto scheme = url->scheme();
        const auto schemes = config.webSchemes();
        if (scheme && std::find(schemes.begin(), schemes.end(), *scheme) != schemes.end()) {
            return imagecache::ImageManager::shared()->loadImage(
                *url,
                [completion](const std::optional<ui::Image>& image, const imagecache::DataPtr&,
                             const foundation::ErrorPtr& error, imagecache::CacheType, bool, const foundation::URL&) {
                    if (!completion) return;
                    if (image) {
                        completion(*image);
                    } else if (error) {
                        completion(core::fail(JEXImageError{error->localizedDescription()}));
                    }
                });
        }
    }
    if (auto icon = design::VELImageAsset::getImage(*path).imageOrNil()) {
        if (completion) completion(*icon);
        return nullptr;
    }
    if (auto image = ui::Image::named(*path)) {
        if (completion) completion(*image);
        return nullptr;
    }
    if (completion) completion(core::fail(JEXImageError{"unable to load image at path: " + *path}));
    return nullptr;
}

imagecache::ImageLoadOperationPtr loadImagePath(const std::optional<std::string>& path, ImageCompletion completion) {
    return loadImagePath(path, *JEXConfig::shared(), std::move(completion));
}

void cancelImageDownload(const imagecache::ImageLoadOperationPtr& operation) {
    if (operation) operation->cancel();
}

imagecache::ImageLoadOperationPtr imageDownloadToken(ui::ImageView& view) {
    auto* token = view.attachment<imagecache::ImageLoadOperationPtr>(imageDownloadKey);
    return token ? *token : nullptr;
}

void cancelImageLoad(ui::ImageView& view) {
    cancelImageDownload(imageDownloadToken(view));
}

void loadImagePath(ui::ImageView& view, const std::string& path, std::optional<ui::Color> tintColor, bool animated,
                   ImageCompletion completion) {
    cancelImageLoad(view);
    // A cell made ahead of its display shows its words only: it is configured again as it is displayed, and its
    // pictures load then, so none is fetched (or held) for a card the viewer may never scroll to.
    if (ui::awaitsDisplay(view)) {
        view.setImage(std::nullopt);
        return;
    }
    // The view is held weakly: a view gone before its picture arrives takes no image.
    std::weak_ptr<ui::Object> weakView = view.weak_from_this();
    auto operation = loadImagePath(path, [weakView, path, tintColor, animated, completion](const ImageResult& result) {
        auto strong = std::dynamic_pointer_cast<ui::ImageView>(weakView.lock());
        if (!result) {
            // A download's error describes the failure only ("Could not connect to the server."): name the address.
            const std::string& message = result.error().message;
            foundation::console::print(message.find(path) == std::string::npos ? message + " (" + path + ")" : message);
        } else if (strong) {
            const ui::Image image = *result;
            if (animated) {
                ui::transition(*strong, 0.3, ui::AnimationOptions::transitionCrossDissolve,
                               [strong, image] { strong->setImage(image); });
            } else {
                strong->setImage(image);
            }
            if (tintColor) strong->setTintColor(*tintColor);
        }
        if (completion) completion(result);
    });
    view.setAttachment(imageDownloadKey, operation);
}

}  // namespace orvio
