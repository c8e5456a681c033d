#pragma once
// The real image manager: memory cache, then disk cache, then a download through the URL session. Loads of the
// same URL share one disk read and one download; a download is cancelled when every load waiting for it was.
// Disk work runs on a serial queue of the manager, reading image headers on the global queue, completions on the
// main queue. Images keep their compressed bytes; the pixels are decoded when something draws them.
// Entries older than the maximum disk age are dropped when the manager starts.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "dispatch/Queue.h"
#include "imagecache/DiskCache.h"
#include "imagecache/ImageManager.h"
#include "imagecache/MemoryCache.h"
#include "net/Session.h"

namespace imagecache {

class CachingImageManager final : public ImageManager, public std::enable_shared_from_this<CachingImageManager> {
public:
    struct Options {
        /// Where the disk entries live (made when missing).
        std::filesystem::path directory;
        Configuration configuration;
        /// The session downloads go through; null: `ownSession()`.
        std::shared_ptr<net::Session> session;
    };

    /// A started manager: the sweep of expired disk entries is under way on its queue.
    static std::shared_ptr<CachingImageManager> make(Options options);
    /// The image cache's own session, made on first use: a screen's downloads never wait behind the app's other
    /// requests at a host's limit of exchanges, nor hold up its catalogue and user data.
    static std::shared_ptr<net::Session> ownSession();

    ImageLoadOperationPtr loadImage(const foundation::URL& url, LoadCompletion completion) override;
    Configuration configuration() const override;
    void setConfiguration(const Configuration& configuration) override;
    std::uint64_t totalDiskSize() const override;
    void clearMemory() override;
    void clearDisk(std::function<void()> completion = nullptr) override;

    /// The memory layer (tests and benchmarks read its cost).
    MemoryCache& memoryCache() { return memory_; }
    const std::filesystem::path& diskDirectory() const { return disk_.directory(); }

    /// Use `make`.
    explicit CachingImageManager(Options options);

private:
    struct Waiter;
    struct Fetch;
    struct Outcome;

    void start();
    void readDisk(const std::shared_ptr<Fetch>& fetch);
    void download(const std::shared_ptr<Fetch>& fetch);
    void decodeDownload(const std::shared_ptr<Fetch>& fetch, foundation::Data bytes);
    void finish(const std::shared_ptr<Fetch>& fetch, Outcome outcome);
    void cancelWaiter(const std::shared_ptr<Fetch>& fetch, const ImageLoadOperation* operation);
    bool hasWaiters(const std::shared_ptr<Fetch>& fetch) const;

    const dispatch::Queue io_;
    std::shared_ptr<net::Session> session_;
    MemoryCache memory_;
    DiskCache disk_;  // used on io_ only (sizes from anywhere)

    mutable std::mutex mutex_;
    Configuration configuration_;
    std::unordered_map<std::string, std::shared_ptr<Fetch>> fetches_;
};

}  // namespace imagecache
