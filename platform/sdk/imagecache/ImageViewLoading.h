#pragma once
// An image view's picture from a URL through the shared image manager: the view keeps the load it started last and
// cancels it when it starts the next, so a reused view never shows a picture that arrives late.
//
//     imagecache::setImage(*imageView, url);
#include "foundation/URL.h"
#include "imagecache/ImageLoadOperation.h"
#include "imagecache/ImageManager.h"
#include "ui/toolkit/ImageView.h"

namespace imagecache {

/// Cancels the view's previous load and starts loading `url`; on success the image becomes the view's (the view is
/// held weakly: one gone by then takes nothing), on failure the view keeps what it shows. The completion, when
/// given, follows. Answers the operation (the view keeps it too).
ImageLoadOperationPtr setImage(ui::ImageView& view, const foundation::URL& url, LoadCompletion completion = {});
/// The load the view started last and has not finished, if any.
ImageLoadOperationPtr currentLoad(ui::ImageView& view);
/// Cancels the view's load, if any.
void cancelLoad(ui::ImageView& view);

}  // namespace imagecache
