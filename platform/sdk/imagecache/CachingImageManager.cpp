/*
 * Answers an image load from memory on the calling thread, else from a disk read on io_, else from
 * a download whose bytes are read on the global queue. Loads of one URL join a single Fetch in
 * fetches_, which readDisk, download and decodeDownload hand on until finish takes its waiters and
 * posts their completions to the main queue. mutex_ guards fetches_, the waiters and task of a
 * Fetch, and configuration_; tasks are cancelled or resumed, and completions posted, after it is
 * released. The manager has to be owned by a shared_ptr, as queued work holds it through
 * shared_from_this().
 */
#include "imagecache/CachingImageManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "imagecache/ImageCacheError.h"

namespace imagecache {

// One load's place in a Fetch. cancelWaiter finds it by the operation's address, and the operation
// decides at delivery whether the completion still runs.
struct CachingImageManager::Waiter {
    ImageLoadOperationPtr operation;
    LoadCompletion completion;
};

// One URL being looked up on disk and then downloaded, for every load waiting for it. Guarded by the manager's
// mutex.
struct CachingImageManager::Fetch {
    // The key and the URL are set when the Fetch is made and not changed after, so the steps read
    // them without the lock. The waiters and the task do change and need it.
    std::string key;
    foundation::URL url;
    std::vector<Waiter> waiters;
    // Null until download() has made the task, and again after finish or after the last waiter
    // cancelled.
    net::TaskPtr task;
};

// Holds an image or an error. CacheType::none stands for a fresh download as well as for a
// failure, so the error has to be looked at to tell them apart.
struct CachingImageManager::Outcome {
    std::optional<ui::Image> image;
    DataPtr data;
    foundation::ErrorPtr error;
    CacheType cacheType = CacheType::none;
};

namespace {

// Posts even a memory hit or a refused URL, so a caller on the main thread has its operation back,
// and can cancel it, before the completion runs.
void deliver(ImageLoadOperationPtr operation, LoadCompletion completion, std::optional<ui::Image> image, DataPtr data,
             foundation::ErrorPtr error, CacheType cacheType, foundation::URL url) {
    dispatch::Queue::main().async([operation = std::move(operation), completion = std::move(completion),
                                   image = std::move(image), data = std::move(data), error = std::move(error),
                                   cacheType, url = std::move(url)] {
        // Asked on the main queue just before the completion and not when posting, so a cancel
        // made in between still wins.
        if (!operation->beginDelivery()) return;  // cancelled
        if (!image && !error) return;
        // The literal true is the finished flag: a load has one completion and no partial results.
        if (completion) completion(image, data, error, cacheType, true, url);
    });
}

}  // namespace

// Construction and start are two steps because shared_from_this() does not work until a shared_ptr
// owns the object.
std::shared_ptr<CachingImageManager> CachingImageManager::make(Options options) {
    auto manager = std::make_shared<CachingImageManager>(std::move(options));
    manager->start();
    return manager;
}

CachingImageManager::CachingImageManager(Options options)
    : io_(dispatch::SerialQueue::make("imagecache.io")),
      session_(options.session ? std::move(options.session) : ownSession()),
      memory_(options.configuration.maxMemoryCost, options.configuration.shouldUseWeakMemoryCache),
      disk_(std::move(options.directory)),
      configuration_(options.configuration) {}

// Queued before make() hands the manager out, so on the serial io_ the sweep runs ahead of the
// first disk read.
void CachingImageManager::start() {
    const double maxAge = configuration().maxDiskAge;
    io_.async([self = shared_from_this(), maxAge] {
        // With the error_code overload a folder that cannot be made does not throw on the queue.
        std::error_code ec;
        std::filesystem::create_directories(self->disk_.directory(), ec);
        self->disk_.removeExpired(maxAge);
    });
}

std::shared_ptr<net::Session> CachingImageManager::ownSession() {
    return net::ownSessionOf<CachingImageManager>();
}

ImageLoadOperationPtr CachingImageManager::loadImage(const foundation::URL& url, LoadCompletion completion) {
    auto operation = std::make_shared<ImageLoadOperation>();
    const std::string& key = url.absoluteString();
    // A relative address such as "images/512/a.png" has no scheme and ends here, before any cache
    // or request.
    if (key.empty() || !url.scheme()) {
        deliver(operation, std::move(completion), std::nullopt, nullptr,
                makeImageCacheError(ImageCacheErrorCode::invalidURL, "The image URL is not valid.", key),
                CacheType::none, url);
        return operation;
    }
    // A memory hit brings no data: the memory layer hands back just the image.
    if (auto image = memory_.find(key)) {
        deliver(operation, std::move(completion), std::move(image), nullptr, nullptr, CacheType::memory, url);
        return operation;
    }

    std::shared_ptr<Fetch> fetch;
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        // operator[] makes an empty slot for a new key. Looking up and filling it under one lock
        // means that of three simultaneous loads one starts the lookup and the others only add a
        // waiter.
        auto& slot = fetches_[key];
        if (!slot) {
            slot = std::make_shared<Fetch>(Fetch{key, url, {}, nullptr});
            started = true;
        }
        slot->waiters.push_back({operation, std::move(completion)});
        fetch = slot;
    }
    // Weak, because the Fetch owns its waiters, a waiter owns its operation and the operation
    // holds this action: a strong reference would close a ring. The raw pointer serves for
    // comparison and is not dereferenced.
    std::weak_ptr<CachingImageManager> weak = weak_from_this();
    std::weak_ptr<Fetch> weakFetch = fetch;
    operation->setCancelAction([weak, weakFetch, raw = operation.get()] {
        auto self = weak.lock();
        auto fetch = weakFetch.lock();
        if (self && fetch) self->cancelWaiter(fetch, raw);
    });
    if (started) {
        io_.async([self = shared_from_this(), fetch] { self->readDisk(fetch); });
    }
    return operation;
}

// True or false just for the moment of the call. The steps use it to skip needless work; the last
// word on a cancelled load comes at delivery.
bool CachingImageManager::hasWaiters(const std::shared_ptr<Fetch>& fetch) const {
    std::lock_guard lock(mutex_);
    return !fetch->waiters.empty();
}

void CachingImageManager::cancelWaiter(const std::shared_ptr<Fetch>& fetch, const ImageLoadOperation* operation) {
    net::TaskPtr task;
    {
        std::lock_guard lock(mutex_);
        const auto removed =
            std::erase_if(fetch->waiters, [operation](const Waiter& w) { return w.operation.get() == operation; });
        // Nothing removed means that finish already took the waiters, and then the operation's own
        // state holds the completion back. With other waiters left the fetch goes on for them.
        if (removed == 0 || !fetch->waiters.empty()) return;
        // Nobody waits any more: the lookup stops, and a download in flight is cancelled.
        task = std::move(fetch->task);
        fetch->task.reset();
        if (auto it = fetches_.find(fetch->key); it != fetches_.end() && it->second == fetch) fetches_.erase(it);
    }
    // Outside the lock: should cancelling call the task's handler at once, finish would lock the
    // same non-recursive mutex.
    if (task) task->cancel();
}

// Runs on io_. A load cancelled while this was queued costs no disk read.
void CachingImageManager::readDisk(const std::shared_ptr<Fetch>& fetch) {
    if (!hasWaiters(fetch)) return;
    const Configuration config = configuration();
    // Sweeps run just at start and when the age setting changes, so an entry can grow too old in
    // between; the read therefore gets the limit as well.
    auto bytes = disk_.read(fetch->key, config.maxDiskAge, config.memoryMappedReads);
    if (!bytes) {
        download(fetch);
        return;
    }
    // Leaves io_ here, so that reading image headers does not hold up the disk work queued behind
    // it.
    dispatch::Queue::global().async([self = shared_from_this(), fetch, bytes = std::move(*bytes)]() mutable {
        auto data = std::make_shared<const foundation::Data>(std::move(bytes));
        auto image = ui::Image::fromData(data);  // the header; the pixels are decoded when drawn
        if (!image) {
            // Whole on disk but not an image any more: drop it and fetch it again.
            self->io_.async([self, fetch] {
                // Back on io_, where disk_ is used, and in this order: the bad entry is gone
                // before the new download can queue its write under the same key.
                self->disk_.remove(fetch->key);
                self->download(fetch);
            });
            return;
        }
        // Stored before finish takes the Fetch out of the map, so that a load coming after that
        // can find the image in memory instead of starting over.
        self->memory_.insert(fetch->key, *image);
        self->finish(fetch, {*image, std::move(data), nullptr, CacheType::disk});
    });
}

// Called on io_. The handler holds the manager weakly, so a manager released meanwhile is not kept
// alive by a download, and its answer is dropped.
void CachingImageManager::download(const std::shared_ptr<Fetch>& fetch) {
    if (!hasWaiters(fetch)) return;
    foundation::URLRequest request(fetch->url);
    request.setValue("image/*,*/*;q=0.8", "Accept");
    std::weak_ptr<CachingImageManager> weak = weak_from_this();
    auto task = session_->dataTask(
        std::move(request), [weak, fetch](const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                                          const foundation::ErrorPtr& error) {
            auto self = weak.lock();
            if (!self) return;
            const std::string& url = fetch->key;
            // Checked first, so a transport error reaches the waiters unchanged, with its own
            // domain and code.
            if (error) {
                // A cancelled download has nobody left waiting (the loads that cancelled are gone from the list);
                // anyone still waiting, e.g. after the session ended the task, hears the error.
                self->finish(fetch, {std::nullopt, nullptr, error, CacheType::none});
                return;
            }
            // A response that is not HTTP has no status to check and goes on to the data check;
            // just a missing one is an error.
            if (auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response)) {
                const int status = http->statusCode();
                // 200 to 299 pass. A 404 gives an error that carries the number in its user info,
                // and its body is not read as an image.
                if (status < 200 || status > 299) {
                    self->finish(
                        fetch, {std::nullopt, nullptr,
                                makeImageCacheError(
                                    ImageCacheErrorCode::invalidDownloadStatusCode,
                                    "The image server answered with status " + std::to_string(status) + ".", url,
                                    {{std::string(kImageCacheErrorStatusCodeKey), static_cast<std::int64_t>(status)}}),
                                CacheType::none});
                    return;
                }
            } else if (!response) {
                self->finish(fetch, {std::nullopt, nullptr,
                                     makeImageCacheError(ImageCacheErrorCode::invalidDownloadResponse,
                                                         "The image download got no response.", url),
                                     CacheType::none});
                return;
            }
            if (!data || data->empty()) {
                self->finish(fetch, {std::nullopt, nullptr,
                                     makeImageCacheError(ImageCacheErrorCode::badImageData,
                                                         "The downloaded image data is empty.", url),
                                     CacheType::none});
                return;
            }
            // Reading the header and storing the image: off the session's callback queue.
            dispatch::Queue::global().async(
                [self, fetch, bytes = *data]() mutable { self->decodeDownload(fetch, std::move(bytes)); });
        });
    bool abandoned = false;
    {
        // The same lock as in cancelWaiter: either the last cancel comes first and the empty list
        // is seen here, or the task is stored and the cancel finds it.
        std::lock_guard lock(mutex_);
        if (fetch->waiters.empty()) {
            abandoned = true;  // cancelled while the task was being made: it never starts
        } else {
            fetch->task = task;
        }
    }
    if (!abandoned) task->resume();
}

void CachingImageManager::decodeDownload(const std::shared_ptr<Fetch>& fetch, foundation::Data bytes) {
    // One shared buffer serves the image, the disk write and the completions.
    auto data = std::make_shared<const foundation::Data>(std::move(bytes));
    auto image = ui::Image::fromData(data);  // the header; the pixels are decoded when drawn
    // Nothing is stored on this path, so the next load of the URL downloads again.
    if (!image) {
        finish(fetch, {std::nullopt, nullptr,
                       makeImageCacheError(ImageCacheErrorCode::badImageData,
                                           std::string("The downloaded data is not a readable image (") +
                                               ui::describe(image.error()) + ").",
                                           fetch->key),
                       CacheType::none});
        return;
    }
    memory_.insert(fetch->key, *image);
    // Copies the pointer to the data, since the next line moves it away. The write is not waited
    // for: a completion can run before the entry is on disk.
    io_.async([self = shared_from_this(), key = fetch->key, data] { self->disk_.write(key, *data); });
    finish(fetch, {*image, std::move(data), nullptr, CacheType::none});
}

void CachingImageManager::finish(const std::shared_ptr<Fetch>& fetch, Outcome outcome) {
    std::vector<Waiter> waiters;
    {
        std::lock_guard lock(mutex_);
        // The slot may by now hold a newer Fetch: after the last waiter of this one cancelled, a
        // new load of the URL starts its own. Comparing keeps that one in the map.
        if (auto it = fetches_.find(fetch->key); it != fetches_.end() && it->second == fetch) fetches_.erase(it);
        // Taken under the lock that also removes the slot, so no load can join afterwards, a late
        // cancel finds nothing to remove, and a second finish has nobody to tell.
        waiters = std::move(fetch->waiters);
        fetch->waiters.clear();
        fetch->task.reset();
    }
    for (auto& waiter : waiters) {
        deliver(std::move(waiter.operation), std::move(waiter.completion), outcome.image, outcome.data, outcome.error,
                outcome.cacheType, fetch->url);
    }
}

Configuration CachingImageManager::configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void CachingImageManager::setConfiguration(const Configuration& configuration) {
    Configuration previous;
    {
        std::lock_guard lock(mutex_);
        // The old values are kept to see below whether the age changed. The memory cache is
        // adjusted after the lock is released.
        previous = std::exchange(configuration_, configuration);
    }
    memory_.setCostLimit(configuration.maxMemoryCost);
    memory_.setWeakLayer(configuration.shouldUseWeakMemoryCache);
    // The sweep is queued on io_, so entries that are now too old may still be there when this
    // returns.
    if (previous.maxDiskAge != configuration.maxDiskAge) {
        io_.async(
            [self = shared_from_this(), maxAge = configuration.maxDiskAge] { self->disk_.removeExpired(maxAge); });
    }
}

// Runs on the caller's thread and not on io_, so writes and removals still queued are not counted
// in.
std::uint64_t CachingImageManager::totalDiskSize() const {
    return disk_.totalSize();
}

void CachingImageManager::clearMemory() {
    memory_.removeAll();
}

// Takes its turn on io_: writes queued earlier are removed with the rest, those queued later stay.
// The memory cache is left alone.
void CachingImageManager::clearDisk(std::function<void()> completion) {
    io_.async([self = shared_from_this(), completion = std::move(completion)]() mutable {
        self->disk_.removeAll();
        if (completion) dispatch::Queue::main().async(std::move(completion));
    });
}

}  // namespace imagecache
