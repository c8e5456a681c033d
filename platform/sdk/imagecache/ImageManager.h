#pragma once
// The image cache: loads an image by URL from memory, then from disk, then over HTTP, and keeps what it fetched.
//
//     auto operation = imagecache::ImageManager::shared()->loadImage(url,
//         [](const std::optional<ui::Image>& image, const imagecache::DataPtr& data, const foundation::ErrorPtr& error,
//            imagecache::CacheType cacheType, bool finished, const foundation::URL& url) { ... });
//     operation->cancel();   // the completion will not run
//
// The completion runs once, on the main thread, always asynchronously, with an image or an error; it is not called
// when the operation was cancelled first. `shared()` is the process's manager: the real cache (memory, the disk
// under the data directory, then the cache's own session), or the fake a test installed (FakeImageManager.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/URL.h"
#include "imagecache/ImageLoadOperation.h"
#include "ui/graphics/Image.h"

namespace imagecache {

/// Where an image came from: downloaded (none), the disk cache or the memory cache.
enum class CacheType { none, disk, memory };
const char* toString(CacheType type);

struct Configuration {
    /// Seconds a disk entry is kept after it was written; older entries are dropped when the cache starts (and
    /// when this changes) and never served. Negative: kept for ever; 0: dropped at the next start.
    double maxDiskAge = 7 * 24 * 3600;
    /// The most the memory cache holds, counted in bytes of the images' pixels as the platform counts them (least
    /// recently used out first; see MemoryCache); 0: no limit.
    std::uint64_t maxMemoryCost = 0;
    /// Images pushed out of the memory cache but still held elsewhere (on screen) are found again in memory.
    bool shouldUseWeakMemoryCache = true;
    /// Disk entries are read through a memory mapping instead of read calls.
    bool memoryMappedReads = false;

    friend bool operator==(const Configuration&, const Configuration&) = default;
};

/// The downloaded or stored bytes of an image; null for memory hits and failures.
using DataPtr = std::shared_ptr<const foundation::Data>;

using LoadCompletion =
    std::function<void(const std::optional<ui::Image>& image, const DataPtr& data, const foundation::ErrorPtr& error,
                       CacheType cacheType, bool finished, const foundation::URL& url)>;

class ImageManager {
public:
    virtual ~ImageManager() = default;

    /// The process's manager (made on first use: the real cache under the data directory's "ImageCache").
    static std::shared_ptr<ImageManager> shared();
    /// While the handle lives, `shared()` answers `replacement` (the app environment and tests).
    [[nodiscard]] static core::ScopedOverride<ImageManager> overrideSharedForTest(
        std::shared_ptr<ImageManager> replacement);

    /// Starts loading the image at `url`. Call from any thread.
    virtual ImageLoadOperationPtr loadImage(const foundation::URL& url, LoadCompletion completion) = 0;

    virtual Configuration configuration() const = 0;
    /// Records and applies the configuration (a smaller memory limit trims the memory cache at once; another disk
    /// age drops the entries now too old).
    virtual void setConfiguration(const Configuration& configuration) = 0;

    /// Bytes the disk cache takes.
    virtual std::uint64_t totalDiskSize() const = 0;
    /// Empties the memory cache.
    virtual void clearMemory() = 0;
    /// Empties the disk cache in the background; the completion, if any, runs on the main thread afterwards.
    virtual void clearDisk(std::function<void()> completion = nullptr) = 0;
};

}  // namespace imagecache
