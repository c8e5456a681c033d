#pragma once
// An image manager for tests: results are scripted per URL, loads and cancellations are recorded.
//
//     auto images = imagecache::FakeImageManager::make();
//     auto installed = imagecache::ImageManager::overrideSharedForTest(images);   // app tests: AppTest does it
//     images->script("https://img.example/a.png", FakeImageManager::Result::imageOfSize({500, 281}));
//     images->script("https://img.example/b.png", FakeImageManager::Result::failure(error));
//     images->setHoldMode(true);          // loads wait until the test answers them
//     images->release(images->pending().front());
//
// A load of a URL without a script fails with an image-cache error (bad image data, "no image scripted for
// <url>"). Completions run on the main queue, never inline; a cancelled load never completes (a held one is no
// longer pending once cancelled). Thread-safe.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imagecache/ImageManager.h"

namespace imagecache {

class FakeImageManager final : public ImageManager, public std::enable_shared_from_this<FakeImageManager> {
public:
    /// What a load gets: an image, an error, or neither (then the completion is not called).
    struct Result {
        std::optional<ui::Image> image;
        foundation::ErrorPtr error;
        CacheType cacheType = CacheType::none;
        DataPtr data;

        /// An image of that size without pixels.
        static Result imageOfSize(ui::Size size, double scale = 1.0);
        static Result withImage(ui::Image image, CacheType cacheType = CacheType::none);
        static Result failure(foundation::ErrorPtr error);
        static Result nothing();
    };

    struct LoadRecord {
        std::uint64_t id = 0;
        std::string url;
    };

    static std::shared_ptr<FakeImageManager> make();

    // Script.
    void script(const std::string& url, Result result);
    void setHoldMode(bool hold);
    /// Held loads not yet answered or cancelled, oldest first.
    std::vector<std::uint64_t> pending() const;
    /// Answers a held load from the script; false when it is not held.
    bool release(std::uint64_t id);
    /// Answers a held load with `result`; false when it is not held.
    bool respond(std::uint64_t id, Result result);
    /// Answers every held load from the script; returns how many.
    std::size_t releaseAll();

    // Records.
    std::vector<LoadRecord> loads() const;
    /// URLs of the loads, in call order.
    std::vector<std::string> loadedURLs() const;
    /// Ids of loads cancelled before they completed, in order.
    std::vector<std::uint64_t> cancellations() const;
    /// The operation of a load (to check whether the code under test cancelled it).
    ImageLoadOperationPtr operation(std::uint64_t id) const;
    std::size_t clearMemoryCount() const;
    std::size_t clearDiskCount() const;
    void setTotalDiskSize(std::uint64_t bytes);

    // ImageManager.
    ImageLoadOperationPtr loadImage(const foundation::URL& url, LoadCompletion completion) override;
    Configuration configuration() const override;
    void setConfiguration(const Configuration& configuration) override;
    std::uint64_t totalDiskSize() const override;
    void clearMemory() override;
    void clearDisk(std::function<void()> completion = nullptr) override;

private:
    struct Held {
        ImageLoadOperationPtr operation;
        LoadCompletion completion;
        foundation::URL url;
    };

    Result scripted(const std::string& url) const;  // caller holds mutex_
    static void deliver(ImageLoadOperationPtr operation, LoadCompletion completion, const foundation::URL& url,
                        Result result);

    mutable std::mutex mutex_;
    std::map<std::string, Result> script_;
    bool hold_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Held> held_;
    std::vector<LoadRecord> loads_;
    std::map<std::uint64_t, ImageLoadOperationPtr> operations_;
    std::vector<std::uint64_t> cancellations_;
    Configuration configuration_;
    std::uint64_t totalDiskSize_ = 0;
    std::size_t clearMemoryCount_ = 0;
    std::size_t clearDiskCount_ = 0;
};

}  // namespace imagecache
