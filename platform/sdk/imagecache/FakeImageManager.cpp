/*
 * Answers image loads from a table of results keyed by URL and records what was asked for.
 * loadImage() either queues the scripted result or, in hold mode, parks the completion in held_
 * until respond(), release() or a cancel takes it out. Both routes end in deliver(), which posts
 * to the main queue and lets the operation decide whether the completion may still run. The shared
 * state sits behind mutex_, which is not recursive, so it is let go before respond() or deliver()
 * is called.
 */
#include "imagecache/FakeImageManager.h"

#include <utility>

#include "dispatch/Queue.h"
#include "imagecache/ImageCacheError.h"

namespace imagecache {

FakeImageManager::Result FakeImageManager::Result::imageOfSize(ui::Size size, double scale) {
    return withImage(ui::Image::withSize(size, scale));
}

FakeImageManager::Result FakeImageManager::Result::withImage(ui::Image image, CacheType cacheType) {
    Result r;
    r.image = std::move(image);
    r.cacheType = cacheType;
    return r;
}

FakeImageManager::Result FakeImageManager::Result::failure(foundation::ErrorPtr error) {
    Result r;
    r.error = std::move(error);
    return r;
}

FakeImageManager::Result FakeImageManager::Result::nothing() {
    return {};
}

// Cancel hooks reach the manager through weak_from_this(), which is empty unless a shared_ptr owns
// the object; one built otherwise would record no cancellations.
std::shared_ptr<FakeImageManager> FakeImageManager::make() {
    return std::make_shared<FakeImageManager>();
}

void FakeImageManager::script(const std::string& url, Result result) {
    std::lock_guard lock(mutex_);
    script_[url] = std::move(result);
}

void FakeImageManager::setHoldMode(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

std::vector<std::uint64_t> FakeImageManager::pending() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> ids;
    for (const auto& [id, held] : held_) {
        // cancel() sets the flag before its hook erases the entry, so another thread may find a
        // cancelled load still held; it must not count as pending.
        if (!held.operation->isCancelled()) ids.push_back(id);
    }
    return ids;
}

bool FakeImageManager::release(std::uint64_t id) {
    Result result;
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(id);
        if (it == held_.end()) return false;
        // The script is read now, not when the load began, so a result scripted while the load
        // waited is the one used.
        result = scripted(it->second.url.absoluteString());
    }
    return respond(id, std::move(result));
}

bool FakeImageManager::respond(std::uint64_t id, Result result) {
    std::optional<Held> held;
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(id);
        if (it == held_.end()) return false;
        // Taking the entry out under the lock lets one answer win: a second respond() for the same
        // id finds nothing and returns false.
        held.emplace(std::move(it->second));
        held_.erase(it);
    }
    deliver(std::move(held->operation), std::move(held->completion), held->url, std::move(result));
    return true;
}

std::size_t FakeImageManager::releaseAll() {
    std::size_t count = 0;
    // A load cancelled after the snapshot makes release() return false and is left out of the
    // count.
    for (auto id : pending()) count += release(id) ? 1 : 0;
    return count;
}

std::vector<FakeImageManager::LoadRecord> FakeImageManager::loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}

std::vector<std::string> FakeImageManager::loadedURLs() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> urls;
    urls.reserve(loads_.size());
    for (const auto& load : loads_) urls.push_back(load.url);
    return urls;
}

std::vector<std::uint64_t> FakeImageManager::cancellations() const {
    std::lock_guard lock(mutex_);
    return cancellations_;
}

ImageLoadOperationPtr FakeImageManager::operation(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = operations_.find(id);
    return it == operations_.end() ? nullptr : it->second;
}

std::size_t FakeImageManager::clearMemoryCount() const {
    std::lock_guard lock(mutex_);
    return clearMemoryCount_;
}

std::size_t FakeImageManager::clearDiskCount() const {
    std::lock_guard lock(mutex_);
    return clearDiskCount_;
}

void FakeImageManager::setTotalDiskSize(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    totalDiskSize_ = bytes;
}

ImageLoadOperationPtr FakeImageManager::loadImage(const foundation::URL& url, LoadCompletion completion) {
    auto operation = std::make_shared<ImageLoadOperation>();
    std::uint64_t id = 0;
    Result result;
    bool hold = false;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        loads_.push_back({id, url.absoluteString()});
        operations_[id] = operation;
        // Copied so that the check after the lock agrees with the branch taken here, even if
        // setHoldMode() runs in between.
        hold = hold_;
        if (hold) {
            held_.insert_or_assign(id, Held{operation, std::move(completion), url});
        } else {
            result = scripted(url.absoluteString());
        }
    }
    // operations_ keeps the operation and the operation keeps this hook, so a strong pointer here
    // would keep the manager alive for as long as a load stays unanswered.
    std::weak_ptr<FakeImageManager> weak = weak_from_this();
    operation->setCancelAction([weak, id] {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->mutex_);
        self->cancellations_.push_back(id);
        self->held_.erase(id);
    });
    if (!hold) deliver(operation, std::move(completion), url, std::move(result));
    return operation;
}

Configuration FakeImageManager::configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void FakeImageManager::setConfiguration(const Configuration& configuration) {
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
}

std::uint64_t FakeImageManager::totalDiskSize() const {
    std::lock_guard lock(mutex_);
    return totalDiskSize_;
}

void FakeImageManager::clearMemory() {
    std::lock_guard lock(mutex_);
    ++clearMemoryCount_;
}

void FakeImageManager::clearDisk(std::function<void()> completion) {
    {
        std::lock_guard lock(mutex_);
        ++clearDiskCount_;
        totalDiskSize_ = 0;
    }
    // Count and size change at once; only the completion waits for the main queue.
    if (completion) dispatch::Queue::main().async(std::move(completion));
}

FakeImageManager::Result FakeImageManager::scripted(const std::string& url) const {
    auto it = script_.find(url);
    if (it != script_.end()) return it->second;
    return Result::failure(makeImageCacheError(ImageCacheErrorCode::badImageData, "no image scripted for " + url, url));
}

void FakeImageManager::deliver(ImageLoadOperationPtr operation, LoadCompletion completion, const foundation::URL& url,
                               Result result) {
    dispatch::Queue::main().async(
        [operation = std::move(operation), completion = std::move(completion), url, result = std::move(result)] {
            // Has to come first: it closes the operation even for a result with neither image nor
            // error, so a later cancel() records nothing.
            if (!operation->beginDelivery()) return;
            if (!result.image && !result.error) return;
            if (completion) completion(result.image, result.data, result.error, result.cacheType, true, url);
        });
}

}  // namespace imagecache
