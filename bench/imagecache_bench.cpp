// The image cache's memory layer. Targets: a memory hit (the load, and its completion run on the main loop) within
// 5 µs; the memory cost limit holds under 10,000 insertions of mixed sizes (the peak cost is reported).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "imagecache/CachingImageManager.h"
#include "imagecache/MemoryCache.h"

namespace {

ui::Image imageOf(int width, int height) {
    ui::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0x40);
    return ui::Image::fromBitmap(std::move(bitmap));
}

void BM_MemoryHit(benchmark::State& state) {
    dispatch::RunLoop::main().bindToCurrentThread();
    dispatch::installClock(std::make_shared<dispatch::VirtualClock>());
    const auto directory = std::filesystem::temp_directory_path() / "imagecache-bench";
    auto manager = imagecache::CachingImageManager::make({.directory = directory, .configuration = {}, .session = {}});
    dispatch::RunLoop::main().runUntilIdle();

    // A screenful of cards in the cache; the bench loads one of them again and again.
    std::vector<foundation::URL> urls;
    for (int i = 0; i < 200; ++i) {
        urls.push_back(*foundation::URL::parse("https://127.0.0.1:8443/images/512/shows/show-" + std::to_string(i) +
                                               "/thumb-16x9.jpg"));
        manager->memoryCache().insert(urls.back().absoluteString(), imageOf(512, 288));
    }
    std::int64_t delivered = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        auto operation = manager->loadImage(
            urls[next],
            [&delivered](const std::optional<ui::Image>& image, const imagecache::DataPtr&, const foundation::ErrorPtr&,
                         imagecache::CacheType, bool, const foundation::URL&) { delivered += image ? 1 : 0; });
        dispatch::RunLoop::main().runOnce();  // the completion's turn
        benchmark::DoNotOptimize(operation);
        next = (next + 1) % urls.size();
    }
    if (delivered != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a hit was not delivered");
    manager.reset();
    dispatch::RunLoop::main().runUntilIdle();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
    dispatch::installClock(std::make_shared<dispatch::RealClock>());
}
BENCHMARK(BM_MemoryHit)->Unit(benchmark::kMicrosecond);

void BM_MemoryCostLimitUnderMixedInserts(benchmark::State& state) {
    constexpr std::uint64_t kLimit = 64ull * 1024 * 1024;
    constexpr int kInserts = 10'000;
    // Pictures of the sizes the app asks for (playlist thumbnails to key art), shared by many keys: the cache
    // accounts per entry, so the pool keeps the bench's own memory small.
    const std::vector<std::pair<int, int>> sizes = {{190, 107},  {500, 750},  {512, 288},   {800, 450},
                                                    {1024, 576}, {1280, 720}, {1920, 1080}, {48, 48}};
    std::vector<ui::Image> pool;
    for (const auto& [w, h] : sizes) pool.push_back(imageOf(w, h));
    std::vector<std::string> keys;
    keys.reserve(kInserts);
    for (int i = 0; i < kInserts; ++i) keys.push_back("https://127.0.0.1:8443/images/i/k" + std::to_string(i));

    std::uint64_t peak = 0;
    bool overLimit = false;
    for (auto _ : state) {
        state.PauseTiming();
        imagecache::MemoryCache cache(kLimit);
        std::mt19937 random(42);
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        state.ResumeTiming();
        for (int i = 0; i < kInserts; ++i) {
            cache.insert(keys[static_cast<std::size_t>(i)], pool[pick(random)]);
            // Every few insertions, a recent picture is looked at again (scrolling back).
            if (i % 7 == 0 && i > 10) benchmark::DoNotOptimize(cache.find(keys[static_cast<std::size_t>(i - 5)]));
            const std::uint64_t cost = cache.totalCost();
            peak = std::max(peak, cost);
            overLimit = overLimit || cost > kLimit;
        }
    }
    state.counters["peak_cost_MiB"] = benchmark::Counter(static_cast<double>(peak) / (1024.0 * 1024.0));
    state.counters["limit_MiB"] = benchmark::Counter(static_cast<double>(kLimit) / (1024.0 * 1024.0));
    if (overLimit) state.SkipWithError("the memory cost went over the limit");
}
BENCHMARK(BM_MemoryCostLimitUnderMixedInserts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
