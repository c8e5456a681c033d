// The memory layer: cost accounting (an image's pixels), least recently used out first, the weak layer.
#include "imagecache/MemoryCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace imagecache {
namespace {

// An image whose pixels cost `pixels` × 4 bytes.
ui::Image imageOf(int pixels) {
    // One row of pixels, so width × height × 4 is exactly the buffer's size: imageOf(100) holds
    // 400 bytes, the unit behind the costs expected below.
    ui::Bitmap bitmap;
    bitmap.width = pixels;
    bitmap.height = 1;
    bitmap.rgba.assign(static_cast<std::size_t>(pixels) * 4, 0x7f);
    return ui::Image::fromBitmap(std::move(bitmap));
}

// Asks through `contains` because `find` would make each key the most recently used and so change
// the order under test. The result follows the order of the candidates, not of use, so expected
// lists must be written in that order.
std::vector<std::string> keysIn(MemoryCache& cache, const std::vector<std::string>& candidates) {
    std::vector<std::string> present;
    for (const auto& key : candidates) {
        if (cache.contains(key)) present.push_back(key);
    }
    return present;
}

TEST(MemoryCache, KeepsTheMostRecentlyUsedWithinTheCost) {
    struct Step {
        char op;  // 'i' insert (pixels), 'f' find
        std::string key;
        // Read by inserts only; a find step leaves it at 0.
        int pixels = 0;
    };
    struct Case {
        const char* what;
        std::uint64_t limit;
        std::vector<Step> steps;
        std::vector<std::string> kept;
        // Expected total in bytes after the last step.
        std::uint64_t cost;
    };
    const std::vector<std::string> all = {"a", "b", "c", "d"};
    // At 4 bytes a pixel, the lookup case fills 800 with a and b, the find moves a to the front,
    // and c raises the total to 1200, so b goes. In the large image case 400 + 400 + 200 = 1000
    // fits; d adds 800, and dropping a gives 1400, still over 1200, so b goes too, leaving 1000.
    // In the replacement case a second a costs 800 and b 200: exactly the limit, whereas counting
    // the first a as well would give 1400 and push something out.
    const std::vector<Case> cases = {
        {"no limit keeps everything", 0, {{'i', "a", 100}, {'i', "b", 100}, {'i', "c", 100}}, {"a", "b", "c"}, 1200},
        {"the oldest goes first", 800, {{'i', "a", 100}, {'i', "b", 100}, {'i', "c", 100}}, {"b", "c"}, 800},
        {"a lookup makes an image recent",
         800,
         {{'i', "a", 100}, {'i', "b", 100}, {'f', "a"}, {'i', "c", 100}},
         {"a", "c"},
         800},
        {"one large image pushes out several",
         1200,
         {{'i', "a", 100}, {'i', "b", 100}, {'i', "c", 50}, {'i', "d", 200}},
         {"c", "d"},
         1000},
        {"an image above the limit is not kept", 1000, {{'i', "a", 100}, {'i', "b", 300}}, {"a"}, 400},
        {"a replaced image counts once", 1000, {{'i', "a", 100}, {'i', "a", 200}, {'i', "b", 50}}, {"a", "b"}, 1000},
        {"exactly at the limit", 800, {{'i', "a", 100}, {'i', "b", 100}}, {"a", "b"}, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new cache for each case, with the weak layer off, so a find step can succeed only on
        // an image the cache itself still holds.
        MemoryCache cache(c.limit);
        for (const auto& step : c.steps) {
            if (step.op == 'i') {
                cache.insert(step.key, imageOf(step.pixels));
            } else {
                EXPECT_TRUE(cache.find(step.key));
            }
        }
        EXPECT_EQ(keysIn(cache, all), c.kept);
        EXPECT_EQ(cache.totalCost(), c.cost);
        EXPECT_EQ(cache.count(), c.kept.size());
    }
}

TEST(MemoryCache, ALowerLimitTrimsAtOnceAndRemovalsFreeTheirCost) {
    MemoryCache cache;
    for (const char* key : {"a", "b", "c", "d"}) cache.insert(key, imageOf(100));
    // Called for its effect on the order alone: from the front it is now a, d, c, b. The four cost
    // 1600, so a limit of 800 drops b, then c.
    cache.find("a");
    cache.setCostLimit(800);
    EXPECT_EQ(keysIn(cache, {"a", "b", "c", "d"}), (std::vector<std::string>{"a", "d"}));
    cache.remove("a");
    EXPECT_EQ(cache.totalCost(), 400u);
    cache.removeAll();
    EXPECT_EQ(cache.totalCost(), 0u);
    EXPECT_FALSE(cache.find("d"));
}

// A downloaded picture: PNG bytes of `width` × `height` pixels of one colour (a few hundred bytes for pixels of
// many kilobytes), at `scale`.
ui::Image downloadedOf(int width, int height, double scale = 1.0) {
    ui::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0x40);
    auto image = ui::Image::fromData(ui::encodePng(bitmap), scale);
    // A function that returns a value cannot use ASSERT, so a failed decode is reported here and
    // an empty image is returned instead of dereferencing an absent one.
    EXPECT_TRUE(image);
    return image ? *image : ui::Image::empty();
}

TEST(MemoryCache, AnImageCostsItsPixelsWhetherItHoldsThemOrItsCompressedData) {
    struct Case {
        const char* what;
        ui::Image image;
        std::uint64_t cost;
    };
    // Both downloaded pictures cost 640 × 360 × 4 = 921600 bytes. Scale 2 halves the size in
    // points to 320 × 180 but leaves the pixels alone; a cost worked out from points would be a
    // quarter of that.
    const std::vector<Case> cases = {
        {"made from pixels", imageOf(100), 400},
        {"downloaded, its pixels not decoded", downloadedOf(640, 360), 640 * 360 * 4},
        {"downloaded at scale 2: its pixels, not its points", downloadedOf(640, 360, 2.0), 640 * 360 * 4},
        {"a placeholder holds nothing", ui::Image::withSize({640, 360}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MemoryCache::costOf(c.image), c.cost);
    }
    // Holds only if the PNG takes less than 9216 bytes, a hundredth of the 921600 its pixels cost.
    EXPECT_LT(downloadedOf(640, 360).storageSize() * 100, MemoryCache::costOf(downloadedOf(640, 360)))
        << "the compressed bytes are far fewer than the pixels";
}

TEST(MemoryCache, ABudgetOfPixelsBoundsHowManyDownloadedImagesAreKept) {
    // The app's budget in pictures' pixels: four full-HD pictures' worth. Counted in compressed bytes, every one of
    // a long session's pictures would fit in it.
    constexpr std::uint64_t kPicture = 1920 * 1080 * 4;
    // One picture costs 8294400 bytes and the budget is 33177600. From the fifth insert on, each
    // new picture pushes out the oldest, so twelve inserts leave the last four.
    MemoryCache cache(4 * kPicture);
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) {
        keys.push_back("hero" + std::to_string(i));
        cache.insert(keys.back(), downloadedOf(1920, 1080));
    }
    EXPECT_EQ(cache.count(), 4u);
    EXPECT_EQ(cache.totalCost(), 4 * kPicture);
    EXPECT_EQ(keysIn(cache, keys), (std::vector<std::string>{"hero8", "hero9", "hero10", "hero11"}));
}

TEST(MemoryCache, TheWeakLayerFindsImagesStillHeldElsewhere) {
    for (const bool weakLayer : {false, true}) {
        SCOPED_TRACE(weakLayer ? "weak layer on" : "weak layer off");
        // The limit fits a single image of 100 pixels, so each insert pushes out the one before
        // it.
        MemoryCache cache(400, weakLayer);
        ui::Image onScreen = imageOf(100);
        cache.insert("shown", onScreen);
        cache.insert("dropped", imageOf(100));
        cache.insert("new", imageOf(100));  // pushes both out
        // Must come before the lookup below, which can put the image back. `contains` answers for
        // the cache proper, so it is false even when the weak layer could still find the image.
        EXPECT_FALSE(cache.contains("shown"));
        EXPECT_FALSE(cache.contains("dropped"));

        auto found = cache.find("shown");
        EXPECT_EQ(found.has_value(), weakLayer);
        if (found) {
            EXPECT_EQ(found->storage(), onScreen.storage()) << "the same image, not a copy";
            EXPECT_TRUE(cache.contains("shown")) << "back in the cache";
        }
        EXPECT_FALSE(cache.find("dropped")) << "nobody else held it";
    }
}

TEST(MemoryCache, TheWeakLayerLetsGoOfImagesNobodyHolds) {
    // Room for a single one-pixel image. The first hundred inserts push out 99, all still
    // referenced by `held`; the hundredth is in the cache itself and not counted as weak.
    MemoryCache cache(4, /*weakLayer=*/true);
    std::vector<ui::Image> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(imageOf(1));
        cache.insert("k" + std::to_string(i), held.back());
    }
    EXPECT_EQ(cache.weakCount(), 99u);
    held.clear();
    // These images are temporaries, so nothing outside the cache holds them once they are pushed
    // out. The bound below is loose because released images leave in batches as the layer is
    // walked, not at the moment they are released.
    for (int i = 100; i < 400; ++i) cache.insert("k" + std::to_string(i), imageOf(1));
    EXPECT_LT(cache.weakCount(), 40u) << "released images are dropped as the layer is walked";
    cache.setWeakLayer(false);
    EXPECT_EQ(cache.weakCount(), 0u);
}

}  // namespace
}  // namespace imagecache
