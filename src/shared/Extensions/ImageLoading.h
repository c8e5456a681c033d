#pragma once
// The one place an image path becomes an image: a web URL (of the configuration's web schemes) is loaded through
// the image cache; any other text is a name, looked up as a design-system icon, then as an image of the app bundle.
// An image view keeps the load it started last and cancels it when it starts the next.
#include <functional>
#include <optional>
#include <string>

#include "core/Result.h"
#include "imagecache/ImageLoadOperation.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class JEXConfig;

/// `loadImageError` with its message.
struct JEXImageError {
    std::string message;
    friend bool operator==(const JEXImageError&, const JEXImageError&) = default;
};

using ImageResult = core::Result<ui::Image, JEXImageError>;
using ImageCompletion = std::function<void(const ImageResult&)>;

/// No path: "image path was nil". A URL whose scheme is one of `config.webSchemes()` starts a download and answers
/// its operation (the completion follows on the main queue with the image, or the cache's error description; a
/// cancelled load never completes). Otherwise the design-system icon of that name, else the app bundle's image,
/// else "unable to load image at path: <path>"; these complete before the call returns and answer no operation.
imagecache::ImageLoadOperationPtr loadImagePath(const std::optional<std::string>& path, const JEXConfig& config,
                                                ImageCompletion completion);
/// The same with the shared configuration.
imagecache::ImageLoadOperationPtr loadImagePath(const std::optional<std::string>& path, ImageCompletion completion);
void cancelImageDownload(const imagecache::ImageLoadOperationPtr& operation);

/// Cancels the view's previous load, starts this one and keeps its operation. On success the image is set
/// (cross-dissolving over 0.3 seconds when `animated`), then the tint when given; on failure the error goes to the
/// console and the view keeps what it showed. The completion, when given, gets the result afterwards. A view in a
/// cell made ahead of its display (`ui::awaitsDisplay`) loads nothing and shows no image (no completion): the cell
/// is configured again when it is displayed.
void loadImagePath(ui::ImageView& view, const std::string& path, std::optional<ui::Color> tintColor = std::nullopt,
                   bool animated = false, ImageCompletion completion = {});
/// Cancels the view's current load, if any.
void cancelImageLoad(ui::ImageView& view);
/// The view's current load (none for paths that did not download).
imagecache::ImageLoadOperationPtr imageDownloadToken(ui::ImageView& view);

}  // namespace orvio
