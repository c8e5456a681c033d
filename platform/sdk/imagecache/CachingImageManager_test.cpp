// The image cache against the local services' image endpoint over loopback HTTPS: memory, disk and download,
// failures, cancellation, ages and damaged entries.
#include "imagecache/CachingImageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "foundation/URLError.h"
#include "imagecache/ImageCacheError.h"
#include "net/Session.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "ui/render/ImageRenderer.h"

namespace imagecache {
namespace {

namespace svc = orvio::services;

// In seconds, the unit of maxDiskAge: 604,800.
constexpr double kWeek = 7 * 24 * 3600;

Configuration withMaxDiskAge(double seconds) {
    Configuration c;
    c.maxDiskAge = seconds;
    return c;
}

// What one completion brought.
struct Delivery {
    std::optional<ui::Image> image;
    DataPtr data;
    foundation::ErrorPtr error;
    CacheType cacheType = CacheType::none;
    bool finished = false;
    std::string url;
    bool onMain = false;
};

// The server is started once for the suite, while the cache directory, the session and the
// managers are new for each test. Resetting the server's control in SetUp makes request counts
// start at 0.
class ImageCacheTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        svc::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.seed = 7;
        server_ = testing_support::startLocalServices(std::move(options));
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        MainLoopTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported once and not dereferenced.
        ASSERT_NE(server_, nullptr);
        server_->control().reset();
        // A session for each test, not the process-wide ownSession(), because TearDown invalidates
        // it.
        session_ = net::Session::make();
    }
    void TearDown() override {
        // Queued work ends first, then the managers go, and last the session they download
        // through.
        settle();
        managers_.clear();
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    /// A manager over the test's cache directory (a new one reads what earlier ones left there).
    std::shared_ptr<CachingImageManager> makeManager(Configuration configuration = {}) {
        auto manager = CachingImageManager::make(
            {.directory = dir_ / "ImageCache", .configuration = configuration, .session = session_});
        // Keeps a manager made inside an expression, as in load(*makeManager(), url), alive until
        // TearDown.
        managers_.push_back(manager);
        settle();  // the start-up sweep
        return manager;
    }

    // Dereferences the parse result at once, so the path has to form a valid URL.
    static foundation::URL imageURL(const std::string& path) {
        return *foundation::URL::parse(server_->origin() + "/images/" + path);
    }

    /// Starts a load that records its completion into `into`.
    ImageLoadOperationPtr start(ImageManager& manager, const foundation::URL& url, std::vector<Delivery>& into) {
        // The vector is captured by reference and has to outlive the load. An empty vector later
        // means that the completion never ran.
        return manager.loadImage(url, [&into](const std::optional<ui::Image>& image, const DataPtr& data,
                                              const foundation::ErrorPtr& error, CacheType cacheType, bool finished,
                                              const foundation::URL& url) {
            into.push_back({image, data, error, cacheType, finished, url.absoluteString(), dispatch::isMainThread()});
        });
    }

    /// Loads and waits for the one completion.
    Delivery load(ImageManager& manager, const foundation::URL& url) {
        std::vector<Delivery> deliveries;
        start(manager, url, deliveries);
        EXPECT_TRUE(runUntil([&] { return !deliveries.empty(); }));
        // Settling after the first completion does two jobs: a wrong second completion gets its
        // chance to show up in the count, and the disk write, which no completion waits for, is
        // done before the test looks at the directory.
        settle();
        EXPECT_EQ(deliveries.size(), 1u);
        // Without a completion the expectations above have failed; an empty result keeps front()
        // from being called on an empty vector.
        return deliveries.empty() ? Delivery{} : deliveries.front();
    }

    /// Requests the services received for image paths.
    static std::size_t imageRequests() { return server_->control().requests("/images/").size(); }

    std::string addFault(svc::FaultRule rule) { return server_->control().addFault(std::move(rule)); }

    static inline testing_support::LocalServicesPtr server_;
    testing_support::TempDir dir_;
    std::shared_ptr<net::Session> session_;
    std::vector<std::shared_ptr<CachingImageManager>> managers_;
};

// Four loads of one URL take the three routes in turn: download, memory, disk after the memory was
// cleared, and disk again through a second manager. The request count of 1 at the end proves that
// the last three stayed local.
TEST_F(ImageCacheTest, DownloadsThenServesFromMemoryThenFromDisk) {
    const auto url = imageURL("64x36/shows/harbour-lights/thumb-16x9.jpg");
    auto manager = makeManager();

    const Delivery downloaded = load(*manager, url);
    ASSERT_TRUE(downloaded.image) << (downloaded.error ? downloaded.error->debugDescription() : "");
    // The size asked for in the path, 64x36, is the size of the picture served.
    EXPECT_EQ(downloaded.image->size(), (ui::Size{64, 36}));
    ASSERT_NE(downloaded.image->bitmap(), nullptr);
    EXPECT_EQ(downloaded.cacheType, CacheType::none);
    EXPECT_TRUE(downloaded.finished);
    EXPECT_TRUE(downloaded.onMain);
    EXPECT_EQ(downloaded.url, url.absoluteString());
    ASSERT_NE(downloaded.data, nullptr);
    EXPECT_GT(downloaded.data->size(), 8u);
    // A disk entry takes more room than the image bytes alone, hence greater and not equal.
    EXPECT_GT(manager->totalDiskSize(), downloaded.data->size());

    const Delivery fromMemory = load(*manager, url);
    EXPECT_EQ(fromMemory.cacheType, CacheType::memory);
    ASSERT_TRUE(fromMemory.image);
    // A memory hit hands out the same storage. The disk read below makes a new image, which is
    // therefore compared by value.
    EXPECT_EQ(fromMemory.image->storage(), downloaded.image->storage());
    EXPECT_EQ(fromMemory.data, nullptr);

    manager->clearMemory();
    const Delivery fromDisk = load(*manager, url);
    EXPECT_EQ(fromDisk.cacheType, CacheType::disk);
    ASSERT_TRUE(fromDisk.image);
    EXPECT_EQ(*fromDisk.image, *downloaded.image);
    ASSERT_NE(fromDisk.data, nullptr);
    EXPECT_EQ(*fromDisk.data, *downloaded.data);

    const Delivery nextRun = load(*makeManager(), url);  // a new process over the same directory
    EXPECT_EQ(nextRun.cacheType, CacheType::disk);
    EXPECT_EQ(imageRequests(), 1u);
}

// Loads six pictures by all three routes and checks that none was decoded, then draws one and
// checks that this one alone was.
TEST_F(ImageCacheTest, AScreenOfArtworkHoldsNoDecodedPixelsUntilSomethingDrawsIt) {
    auto manager = makeManager();
    const std::vector<std::string> paths = {"640x360/shows/a/thumb-16x9.jpg", "640x360/shows/b/thumb-16x9.jpg",
                                            "640x360/shows/c/thumb-16x9.jpg", "320x480/shows/d/poster-2x3.jpg",
                                            "320x480/shows/e/poster-2x3.jpg", "1920x1080/shows/f/hero.jpg"};
    // The decoded cache is shared by the whole process and may hold pixels from earlier tests, so
    // the checks are made against this starting value.
    const std::size_t decodedBefore = ui::Image::decodedCacheSize();
    std::vector<ui::Image> screen;
    std::uint64_t compressed = 0;
    std::uint64_t pixels = 0;
    for (const auto& path : paths) {
        const Delivery delivery = load(*manager, imageURL(path));
        ASSERT_TRUE(delivery.image) << path;
        ASSERT_NE(delivery.data, nullptr);
        screen.push_back(*delivery.image);
        compressed += delivery.data->size();
        // Four bytes a pixel: 640x360 gives 921,600. The six pictures come to 12,288,000 bytes
        // together.
        pixels += static_cast<std::uint64_t>(delivery.image->size().width * delivery.image->size().height * 4);
    }
    // Memory hits and disk reads hand out images in the same state.
    screen.push_back(*load(*manager, imageURL(paths.front())).image);
    // After this the last picture has to come from disk, so the list holds images from a download,
    // from memory and from disk.
    manager->clearMemory();
    screen.push_back(*load(*manager, imageURL(paths.back())).image);

    for (const auto& image : screen) EXPECT_FALSE(image.hasDecodedPixels()) << "loaded, not drawn";
    EXPECT_EQ(ui::Image::decodedCacheSize(), decodedBefore);
    EXPECT_EQ(screen[1].size(), (ui::Size{640, 360})) << "the size comes from the header";
    // Starting from an empty cache, each of the six pictures is counted once in the total cost.
    manager->clearMemory();
    for (const auto& path : paths) load(*manager, imageURL(path));
    EXPECT_EQ(manager->memoryCache().totalCost(), pixels) << "the memory cache counts the pixels, as the platform's";
    // Asks for less than a quarter: under 3,072,000 compressed bytes for 12,288,000 bytes of
    // pixels.
    EXPECT_LT(compressed * 4, pixels) << "though it holds only the compressed bytes, far fewer";

    auto canvas = ui::ImageRenderer::make({64, 36});
    // Picture b is drawn because nothing else in the list shares its storage; the first picture is
    // there twice, the second time as a memory hit.
    canvas->draw(screen[1], {{0, 0}, {64, 36}});
    EXPECT_TRUE(screen[1].hasDecodedPixels()) << "drawn";
    EXPECT_FALSE(screen[2].hasDecodedPixels()) << "not drawn";
    // The growth is 921,600 bytes, the full 640x360 picture, although the canvas it is drawn on
    // measures just 64x36.
    EXPECT_EQ(ui::Image::decodedCacheSize(), decodedBefore + 640 * 360 * 4);
    // Looks at the middle of the 64x36 canvas: fully transparent there would mean that nothing was
    // drawn.
    EXPECT_NE(canvas->image().bitmap()->pixel(32, 18)[3], 0) << "the drawing has the picture";
}

TEST_F(ImageCacheTest, LoadsOfOneURLShareOneDownload) {
    const auto url = imageURL("32/avatars/fox.png");
    // The download is held until all three loads have started: a download done in between (a busy machine) would
    // rightly serve the later loads from memory.
    svc::FaultRule rule;
    rule.path = "/images/";
    rule.match = svc::PathMatch::prefix;
    rule.hold = true;
    rule.times = 1;
    const auto held = addFault(rule);
    auto manager = makeManager();
    std::vector<Delivery> deliveries;
    // All three loads start here on the main thread, so they have joined the same fetch before the
    // held answer is let go.
    for (int i = 0; i < 3; ++i) start(*manager, url, deliveries);
    ASSERT_TRUE(server_->control().waitUntilHeld(held, 1));
    server_->control().releaseFault(held);
    ASSERT_TRUE(runUntil([&] { return deliveries.size() == 3; }));
    settle();
    EXPECT_EQ(imageRequests(), 1u);
    for (const auto& d : deliveries) {
        ASSERT_TRUE(d.image);
        // None for all three: they shared the download, and the later two were not served from
        // memory after it.
        EXPECT_EQ(d.cacheType, CacheType::none);
    }
}

TEST_F(ImageCacheTest, FailuresReachTheCompletionAndAreNotCached) {
    struct Case {
        const char* what;
        std::string path;
        std::optional<svc::FaultRule> fault;
        std::string domain;
        std::int64_t code;
    };
    // Builds a rule that applies to any image path; the case adds the one way in which the answer
    // goes wrong.
    auto fault = [](std::function<void(svc::FaultRule&)> set) {
        svc::FaultRule rule;
        rule.path = "/images/";
        rule.match = svc::PathMatch::prefix;
        set(rule);
        return rule;
    };
    const std::string cache(kImageCacheErrorDomain);
    const std::string url(foundation::kURLErrorDomain);
    // The first case needs no fault, as the server has no such picture. The dropped connection is
    // the one case in the URL error domain, since loadImage passes transport errors on unchanged;
    // the others get the image cache's own errors.
    const std::vector<Case> cases = {
        {"a missing picture (404)", "64/missing/nothing.png", std::nullopt, cache,
         static_cast<std::int64_t>(ImageCacheErrorCode::invalidDownloadStatusCode)},
        {"a server error", "64/shows/a.png", fault([](auto& r) { r.status = 503; }), cache,
         static_cast<std::int64_t>(ImageCacheErrorCode::invalidDownloadStatusCode)},
        {"an empty body", "64/shows/b.png", fault([](auto& r) { r.empty = true; }), cache,
         static_cast<std::int64_t>(ImageCacheErrorCode::badImageData)},
        // Only the header is read when the picture arrives: half of a picture of one pixel cuts its header.
        {"half a picture", "1/shows/c.png", fault([](auto& r) { r.malformed = true; }), cache,
         static_cast<std::int64_t>(ImageCacheErrorCode::badImageData)},
        {"not a picture", "64/shows/d.png", fault([](auto& r) {
             r.status = 200;
             r.body = "<html>";
         }),
         cache, static_cast<std::int64_t>(ImageCacheErrorCode::badImageData)},
        {"a dropped connection", "64/shows/e.png", fault([](auto& r) { r.dropConnection = true; }), url,
         static_cast<std::int64_t>(foundation::URLErrorCode::NetworkConnectionLost)},
    };
    auto manager = makeManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one manager, so the server has to forget the previous case's fault. Each
        // case also has its own path, so no earlier picture can answer for it.
        server_->control().reset();
        if (c.fault) addFault(*c.fault);
        const auto target = imageURL(c.path);
        const Delivery failed = load(*manager, target);
        EXPECT_FALSE(failed.image);
        ASSERT_NE(failed.error, nullptr);
        EXPECT_EQ(failed.error->domain(), c.domain) << failed.error->debugDescription();
        EXPECT_EQ(failed.error->code(), c.code) << failed.error->debugDescription();
        EXPECT_TRUE(failed.onMain);

        server_->control().clearFaults();
        if (!c.fault) continue;  // still missing
        // The same manager and the same URL, now without the fault: the type none shows that the
        // picture came over the network and that the failure had left nothing behind.
        const Delivery retried = load(*manager, target);
        EXPECT_TRUE(retried.image) << "a failure is not remembered";
        EXPECT_EQ(retried.cacheType, CacheType::none);
    }
    // Six cases, of which the five with a fault were loaded again with success. The 404 left no
    // entry.
    EXPECT_EQ(manager->memoryCache().count(), 5u);
}

TEST_F(ImageCacheTest, AMissingPictureSaysWhichStatus) {
    const Delivery failed = load(*makeManager(), imageURL("64/missing/nothing.png"));
    ASSERT_NE(failed.error, nullptr);
    const auto info = failed.error->userInfo();
    // The status is stored as a 64-bit integer, so it has to be asked for as one.
    const auto* status = foundation::userInfoGet<std::int64_t>(info, kImageCacheErrorStatusCodeKey);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(*status, 404);
    EXPECT_EQ(failed.error->localizedDescription(), "The image server answered with status 404.");
    // A second manager over the same directory finds it empty: the body of a 404 is not written to
    // disk.
    EXPECT_EQ(makeManager()->totalDiskSize(), 0u);
}

// Covers three moments of a cancel: one of two loads sharing a download, the last load of a
// download, and a load whose result is already posted to the main queue.
TEST_F(ImageCacheTest, ACancelledLoadNeverCompletes) {
    svc::FaultRule rule;
    rule.path = "/images/";
    rule.match = svc::PathMatch::prefix;
    // No number of times is set, because the rule has to hold the second picture's request further
    // down as well.
    rule.hold = true;
    const auto held = addFault(rule);
    auto manager = makeManager();
    const auto url = imageURL("64/shows/held.png");

    std::vector<Delivery> cancelled;
    std::vector<Delivery> kept;
    auto first = start(*manager, url, cancelled);
    auto second = start(*manager, url, kept);
    // Waits until the request has reached the server, so the cancel hits a download in flight and
    // not one still looking at the disk.
    ASSERT_TRUE(server_->control().waitUntilHeld(held, 1));
    first->cancel();
    EXPECT_TRUE(first->isCancelled());
    server_->control().releaseFault(held);
    ASSERT_TRUE(runUntil([&] { return !kept.empty(); }));
    settle();
    EXPECT_TRUE(cancelled.empty()) << "the other load still got its picture";
    EXPECT_TRUE(kept.front().image);
    EXPECT_FALSE(second->isCancelled());
    EXPECT_TRUE(second->isFinished());

    // Every load of a download cancelled: the download stops and nothing arrives, also not later.
    const auto other = imageURL("64/shows/held-too.png");
    auto only = start(*manager, other, cancelled);
    ASSERT_TRUE(server_->control().waitUntilHeld(held, 1));
    only->cancel();
    server_->control().releaseFault(held);
    settle();
    // Moves the test clock on by a minute, so that anything delayed by a timer would show up too.
    advance(60);
    EXPECT_TRUE(cancelled.empty());

    // A cancel on the main thread wins over a result already on its way (a memory hit is posted at once).
    auto late = start(*manager, url, cancelled);
    // The kept load above put this picture in memory, so its completion is already queued when the
    // cancel comes; the check at delivery stops it.
    late->cancel();
    settle();
    EXPECT_TRUE(cancelled.empty());
    // The services record a request when they have answered it: the released one whose load was cancelled may
    // still be on its way out.
    EXPECT_TRUE(runUntil([&] { return imageRequests() >= 2; }));
    // One request for the picture two loads shared and one for the cancelled download. The late
    // load was a memory hit and made none.
    EXPECT_EQ(imageRequests(), 2u);
}

// An entry's age runs from when it was stored, and reading it does not renew it: stored at 0 and
// read at a week less 60 seconds, it is still swept at a week plus 60.
TEST_F(ImageCacheTest, EntriesOlderThanTheMaximumAgeAreDroppedAtStart) {
    const auto url = imageURL("48/shows/aged.png");
    EXPECT_EQ(load(*makeManager(), url).cacheType, CacheType::none);

    advance(kWeek - 60);
    // A new manager has an empty memory, so this load has to look at the disk.
    EXPECT_EQ(load(*makeManager(withMaxDiskAge(kWeek)), url).cacheType, CacheType::disk) << "not yet a week old";

    advance(120);
    // makeManager settles before returning, so the sweep is over when the size is read.
    auto manager = makeManager(withMaxDiskAge(kWeek));
    EXPECT_EQ(manager->totalDiskSize(), 0u) << "dropped by the start-up sweep";
    EXPECT_EQ(load(*manager, url).cacheType, CacheType::none);
    // One request for the first load and one after the sweep; the disk hit between them made none.
    EXPECT_EQ(imageRequests(), 2u);

    // A shorter age set later drops what is now too old, at once.
    advance(3600);
    // The entry is now 3,600 seconds old and the new limit 1,800. The change of age alone starts
    // the sweep, without a new manager.
    manager->setConfiguration(withMaxDiskAge(1800));
    settle();
    EXPECT_EQ(manager->totalDiskSize(), 0u);
    EXPECT_EQ(manager->configuration().maxDiskAge, 1800);
}

// The first two cases damage the file itself. The third writes a well-formed entry with useless
// content, which gets past the disk layer and fails when the image header is read. In each case
// the load must still succeed, by downloading again.
TEST_F(ImageCacheTest, ADamagedDiskEntryIsDroppedAndFetchedAgain) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"truncated",
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         }},
        {"a changed byte",
         [](const std::filesystem::path& file) {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites one byte near the end and leaves the length as it was, so a check of the
             // length alone would not notice.
             f.seekp(-5, std::ios::end);
             f.put('\x55');
         }},
        {"whole but not a picture",
         [](const std::filesystem::path& file) {
             (void)file;  // replaced below through the disk layer
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->control().reset();
        // Each case gets a picture of its own, named after it: "a changed byte" becomes
        // a-changed-byte.png.
        std::string slug = c.what;
        std::replace(slug.begin(), slug.end(), ' ', '-');
        const auto url = imageURL("40/shows/" + slug + ".png");
        ASSERT_TRUE(load(*makeManager(), url).image);
        // A second disk layer over the same directory finds the manager's file, because both
        // derive the path from the URL in the same way.
        DiskCache disk(dir_ / "ImageCache");
        const auto file = disk.pathFor(url.absoluteString());
        ASSERT_TRUE(std::filesystem::exists(file));
        if (std::string(c.what) == "whole but not a picture") {
            // Just the six bytes of a GIF signature, with no size behind them, so no image can be
            // made of it. Going through write() keeps the entry whole as far as the disk layer can
            // tell.
            ASSERT_TRUE(disk.write(url.absoluteString(), foundation::Data{'G', 'I', 'F', '8', '9', 'a'}));
        } else {
            c.damage(file);
        }

        // The manager of the first load is not used again, as its memory cache would answer and
        // the damaged file would never be read.
        auto manager = makeManager();
        const Delivery again = load(*manager, url);
        ASSERT_TRUE(again.image);
        EXPECT_EQ(again.cacheType, CacheType::none) << "fetched again";
        EXPECT_EQ(imageRequests(), 2u);
        // With the memory empty the next load shows whether the fresh download took the damaged
        // entry's place on disk.
        manager->clearMemory();
        EXPECT_EQ(load(*manager, url).cacheType, CacheType::disk) << "and stored whole";
    }
}

TEST_F(ImageCacheTest, ClearingMemoryAndDisk) {
    auto manager = makeManager();
    const auto a = imageURL("30/shows/a.png");
    const auto b = imageURL("30/shows/b.png");
    load(*manager, a);
    load(*manager, b);
    EXPECT_EQ(manager->memoryCache().count(), 2u);
    EXPECT_GT(manager->totalDiskSize(), 0u);

    bool cleared = false;
    bool clearedOnMain = false;
    manager->clearDisk([&] {
        cleared = true;
        clearedOnMain = dispatch::isMainThread();
    });
    // Clearing runs on the manager's own queue, so the test has to run the main loop until the
    // completion arrives.
    ASSERT_TRUE(runUntil([&] { return cleared; }));
    EXPECT_TRUE(clearedOnMain);
    EXPECT_EQ(manager->totalDiskSize(), 0u);
    // Served although the disk is empty, which shows that clearDisk leaves the memory layer as it
    // is.
    EXPECT_EQ(load(*manager, a).cacheType, CacheType::memory) << "memory is not the disk";

    manager->clearMemory();
    EXPECT_EQ(manager->memoryCache().count(), 0u);
    EXPECT_EQ(load(*manager, b).cacheType, CacheType::none);
    // One request each for a and b, and one more for b once both layers had lost it. The second
    // load of a made none.
    EXPECT_EQ(imageRequests(), 3u);
}

// Checks that a new configuration is kept and also takes effect at once: the lower memory limit
// trims the cache within the call, with no settling in between.
TEST_F(ImageCacheTest, TheConfigurationIsRecordedAndApplied) {
    auto manager = makeManager();
    EXPECT_EQ(manager->configuration(), Configuration{});
    // Each picture has a cost of its own (its title is drawn on it).
    std::vector<std::uint64_t> costs;
    for (const char* path : {"20x10/shows/a.png", "20x10/shows/b.png", "20x10/shows/c.png"}) {
        const Delivery delivery = load(*manager, imageURL(path));
        ASSERT_NE(delivery.data, nullptr);
        costs.push_back(MemoryCache::costOf(*delivery.image));
        // The pixels cost 20 x 10 x 4 = 800. Pictures this small can have more compressed bytes
        // than that, and then the bytes are the cost.
        EXPECT_EQ(costs.back(), std::max<std::uint64_t>(20 * 10 * 4, delivery.data->size()))
            << path << ": its pixels, or the compressed bytes it holds where they are more";
    }
    EXPECT_EQ(manager->memoryCache().totalCost(), costs[0] + costs[1] + costs[2]);

    // The limit is exactly the cost of the last two pictures, so one of the three has to go and
    // two can stay.
    const Configuration app{.maxDiskAge = kWeek,
                            .maxMemoryCost = costs[1] + costs[2],
                            .shouldUseWeakMemoryCache = false,
                            .memoryMappedReads = true};
    manager->setConfiguration(app);
    EXPECT_EQ(manager->configuration(), app);
    EXPECT_EQ(manager->memoryCache().count(), 2u) << "trimmed to the new limit";
    EXPECT_EQ(manager->memoryCache().costLimit(), app.maxMemoryCost);
    manager->clearMemory();
    // Mapped reads are now switched on, so this load from disk takes the mapped way and still has
    // to give an image.
    EXPECT_EQ(load(*manager, imageURL("20x10/shows/a.png")).cacheType, CacheType::disk) << "mapped reads";
}

TEST_F(ImageCacheTest, AURLWithoutSchemeIsRefused) {
    auto manager = makeManager();
    // Parsing accepts a relative address, so the refusal comes from loadImage, which reports it
    // through the completion like other failures.
    const Delivery refused = load(*manager, *foundation::URL::parse("images/512/a.png"));
    ASSERT_NE(refused.error, nullptr);
    EXPECT_EQ(refused.error->domain(), std::string(kImageCacheErrorDomain));
    EXPECT_EQ(refused.error->code(), static_cast<std::int64_t>(ImageCacheErrorCode::invalidURL));
    EXPECT_EQ(imageRequests(), 0u);
}

}  // namespace
}  // namespace imagecache
