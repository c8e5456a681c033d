// The fake image manager: scripted results, hold mode, records, and the delivery rules of the real one.
#include "imagecache/FakeImageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "imagecache/ImageCacheError.h"
#include "testing/MainLoopTest.h"

namespace imagecache {
namespace {

// start() turns each completion into a Delivery, so the tests can compare order, content and
// thread after settle() has let the main queue run.
class FakeImageManagerTest : public testing_support::MainLoopTest {
protected:
    struct Delivery {
        std::string url;
        std::optional<ui::Size> size;
        std::string error;
        CacheType cacheType;
        bool onMain;
    };

    ImageLoadOperationPtr start(const std::string& url) {
        // parse() must succeed here, as its result is dereferenced. Callers may drop the returned
        // operation, since that does not cancel the load.
        return images->loadImage(
            *foundation::URL::parse(url),
            [this](const std::optional<ui::Image>& image, const DataPtr&, const foundation::ErrorPtr& error,
                   CacheType cacheType, bool, const foundation::URL& url) {
                deliveries.push_back({url.absoluteString(), image ? std::optional(image->size()) : std::nullopt,
                                      error ? error->localizedDescription() : "", cacheType, dispatch::isMainThread()});
            });
    }

    std::shared_ptr<FakeImageManager> images = FakeImageManager::make();
    std::vector<Delivery> deliveries;
};

// Five loads give four deliveries, because the silent result is dropped without a completion. The
// indexes below follow the order of the calls, so unscripted.png comes fourth.
TEST_F(FakeImageManagerTest, AnswersFromTheScriptOnTheMainQueueLater) {
    images->script("https://img.example/a.png", FakeImageManager::Result::imageOfSize({500, 281}));
    images->script("https://img.example/b.png", FakeImageManager::Result::failure(foundation::Error::make(
                                                    "Test", 1, {{"NSLocalizedDescription", "offline"}})));
    images->script("https://img.example/c.png",
                   FakeImageManager::Result::withImage(ui::Image::withSize({10, 10}), CacheType::memory));
    images->script("https://img.example/silent.png", FakeImageManager::Result::nothing());
    for (const char* url : {"https://img.example/a.png", "https://img.example/b.png", "https://img.example/c.png",
                            "https://img.example/silent.png", "https://img.example/unscripted.png"}) {
        start(url);
    }
    EXPECT_TRUE(deliveries.empty()) << "never inline";
    settle();
    ASSERT_EQ(deliveries.size(), 4u) << "neither image nor error: no completion";
    EXPECT_EQ(deliveries[0].size, (ui::Size{500, 281}));
    EXPECT_EQ(deliveries[1].error, "offline");
    EXPECT_EQ(deliveries[2].cacheType, CacheType::memory);
    EXPECT_EQ(deliveries[3].url, "https://img.example/unscripted.png");
    EXPECT_EQ(deliveries[3].error, "no image scripted for https://img.example/unscripted.png");
    for (const auto& d : deliveries) EXPECT_TRUE(d.onMain);
    // Loads are recorded when they are asked for, so the silent one counts here too.
    EXPECT_EQ(images->loadedURLs().size(), 5u);
}

// Ids start at 1 and rise with each load, so a, b and c are 1, 2 and 3, and the load started near
// the end is 4.
TEST_F(FakeImageManagerTest, HeldLoadsWaitForTheTestAndCancelledOnesNeverComplete) {
    images->script("https://img.example/a.png", FakeImageManager::Result::imageOfSize({1, 1}));
    images->setHoldMode(true);
    start("https://img.example/a.png");
    auto cancelled = start("https://img.example/b.png");
    start("https://img.example/c.png");
    // Without this, an empty list would prove little, since even loads that are not held deliver
    // later.
    settle();
    EXPECT_TRUE(deliveries.empty());
    ASSERT_EQ(images->pending(), (std::vector<std::uint64_t>{1, 2, 3}));

    cancelled->cancel();
    EXPECT_EQ(images->pending(), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(images->cancellations(), std::vector<std::uint64_t>{2});
    EXPECT_FALSE(images->release(2)) << "no longer held";

    // c.png has no script; respond() supplies the image itself. Answered before load 1, it is also
    // delivered first, as the main queue keeps order.
    EXPECT_TRUE(images->respond(3, FakeImageManager::Result::imageOfSize({3, 3})));
    EXPECT_TRUE(images->release(1));
    settle();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].url, "https://img.example/c.png");
    EXPECT_EQ(deliveries[1].size, (ui::Size{1, 1}));

    // A cancel after the answer was given but before it ran still silences it.
    auto late = start("https://img.example/a.png");
    // Loads 1 and 3 are answered and 2 is cancelled, so only load 4 is still held.
    EXPECT_EQ(images->releaseAll(), 1u);
    // beginDelivery() has not run yet, so the operation is unfinished: the cancel hook still
    // records id 4, and the queued delivery then stops before the completion.
    late->cancel();
    settle();
    EXPECT_EQ(deliveries.size(), 2u);
    EXPECT_TRUE(images->operation(4)->isCancelled());
    EXPECT_EQ(images->cancellations(), (std::vector<std::uint64_t>{2, 4}));
}

TEST_F(FakeImageManagerTest, RecordsTheConfigurationAndClears) {
    Configuration app;
    app.maxMemoryCost = 200 * 1024 * 1024;
    app.shouldUseWeakMemoryCache = false;
    app.memoryMappedReads = true;
    images->setConfiguration(app);
    // The comparison covers every field of Configuration, including maxDiskAge, which keeps its
    // default here.
    EXPECT_EQ(images->configuration(), app);

    images->setTotalDiskSize(1234);
    EXPECT_EQ(images->totalDiskSize(), 1234u);
    images->clearMemory();
    bool cleared = false;
    images->clearDisk([&] { cleared = true; });
    // clearDisk() queues its completion, so the flag can't be set before the main queue runs.
    EXPECT_FALSE(cleared);
    settle();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(images->totalDiskSize(), 0u);
    EXPECT_EQ(images->clearMemoryCount(), 1u);
    EXPECT_EQ(images->clearDiskCount(), 1u);
}

TEST_F(FakeImageManagerTest, InstallsAsTheSharedManager) {
    // The override lasts as long as this handle, so it needs a name; a temporary would end it
    // before the next line.
    auto installed = ImageManager::overrideSharedForTest(images);
    EXPECT_EQ(ImageManager::shared(), images);
}

}  // namespace
}  // namespace imagecache
