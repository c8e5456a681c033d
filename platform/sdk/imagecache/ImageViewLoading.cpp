/*
 * Ties an image view to its latest load by storing the operation on the view as an attachment.
 * setImage() cancels the stored load before starting the next, and the completion empties the
 * attachment before it hands over the picture.
 */
#include "imagecache/ImageViewLoading.h"

#include <memory>

namespace imagecache {

namespace {

// Identity, not content, is the key.
constexpr char loadKey[] = "imagecache.imageViewLoad";

}  // namespace

ImageLoadOperationPtr currentLoad(ui::ImageView& view) {
    auto* operation = view.attachment<ImageLoadOperationPtr>(loadKey);
    return operation ? *operation : nullptr;
}

void cancelLoad(ui::ImageView& view) {
    if (auto operation = currentLoad(view)) operation->cancel();
    view.setAttachment(loadKey, ImageLoadOperationPtr());
}

ImageLoadOperationPtr setImage(ui::ImageView& view, const foundation::URL& url, LoadCompletion completion) {
    cancelLoad(view);
    std::weak_ptr<ui::Object> weakView = view.weak_from_this();
    auto operation = ImageManager::shared()->loadImage(
        url, [weakView, completion](const std::optional<ui::Image>& image, const DataPtr& data,
                                    const foundation::ErrorPtr& error, CacheType cacheType, bool finished,
                                    const foundation::URL& loaded) {
            if (auto strong = std::dynamic_pointer_cast<ui::ImageView>(weakView.lock())) {
                // A newer setImage() would have cancelled this load, so the attachment emptied
                // here is its own.
                strong->setAttachment(loadKey, ImageLoadOperationPtr());
                if (image) strong->setImage(*image);
            }
            if (completion) completion(image, data, error, cacheType, finished, loaded);
        });
    // Relies on completions never running inline: otherwise this line would store a load that had
    // already finished, and it would look current.
    view.setAttachment(loadKey, operation);
    return operation;
}

}  // namespace imagecache
