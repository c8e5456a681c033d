/*
 * Keeps the process's image manager in a single slot that shared() reads and
 * overrideSharedForTest() replaces for a while, with makeShared() as the recipe for the real
 * cache.
 */
#include "imagecache/ImageManager.h"

#include "foundation/ProcessInfo.h"
#include "imagecache/CachingImageManager.h"

namespace imagecache {
namespace {

std::shared_ptr<ImageManager> makeShared() {
    return CachingImageManager::make(
        {.directory = foundation::ProcessInfo::processInfo()->dataDirectory() / "ImageCache",
         .configuration = {},
         .session = nullptr});
}

core::SingletonSlot<ImageManager>& slot() {
    // Built on the first call, in a thread-safe way, so it does not depend on the order of static
    // initialisation between files.
    static core::SingletonSlot<ImageManager> instance(&makeShared);
    return instance;
}

}  // namespace

const char* toString(CacheType type) {
    switch (type) {
        case CacheType::none:
            return "none";
        case CacheType::disk:
            return "disk";
        case CacheType::memory:
            return "memory";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

std::shared_ptr<ImageManager> ImageManager::shared() {
    return slot().get();
}

core::ScopedOverride<ImageManager> ImageManager::overrideSharedForTest(std::shared_ptr<ImageManager> replacement) {
    return core::ScopedOverride<ImageManager>(slot(), std::move(replacement));
}

}  // namespace imagecache
