/*
 * Caches images up to a cost limit and drops the least recently used first. lru_ holds the entries
 * with the newest at the front, index_ finds them by key, and total_ is the sum of their costs, so
 * the three must change together under mutex_. An evicted image that something else still holds
 * can move to weak_, from which find() can bring it back. A key is in lru_ or in weak_, not in
 * both.
 */
#include "imagecache/MemoryCache.h"

#include <algorithm>
#include <cmath>

namespace imagecache {
namespace {

// Whether something besides the cache holds the image (its data or pixels).
bool heldElsewhere(const ui::Image& cached) {
    // Without storage there is nothing to count, so such an image never enters the weak layer.
    const std::shared_ptr<const void> storage = cached.storage();
    return storage && storage.use_count() > 2;  // beyond the cached image and this copy
}

}  // namespace

MemoryCache::MemoryCache(std::uint64_t costLimit, bool weakLayer) : limit_(costLimit), weakLayer_(weakLayer) {}

std::uint64_t MemoryCache::costOf(const ui::Image& image) {
    if (!image.storage()) return 1;
    // Each side is rounded to whole pixels first: 10 by 10 points at scale 2 is 20 * 20 * 4 =
    // 1600.
    const auto side = [&](double points) { return static_cast<std::uint64_t>(std::llround(points * image.scale())); };
    const std::uint64_t pixels = side(image.size().width) * side(image.size().height) * 4;
    return std::max<std::uint64_t>({1, pixels, image.storageSize()});
}

void MemoryCache::insert(const std::string& key, ui::Image image) {
    const std::uint64_t cost = costOf(image);
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
        total_ -= it->second->cost;
        lru_.erase(it->second);
        index_.erase(it);
    }
    weak_.erase(key);
    // Comes after the removals, so a picture too large to keep still displaces the older one for
    // its key.
    if (limit_ != 0 && cost > limit_) return;
    lru_.push_front(Item{key, std::move(image), cost});
    index_.emplace(key, lru_.begin());
    total_ += cost;
    trim();
}

std::optional<ui::Image> MemoryCache::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing keeps list iterators valid, so index_ needs no update.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->image;
    }
    if (!weakLayer_) return std::nullopt;
    auto weak = weak_.find(key);
    if (weak == weak_.end()) return std::nullopt;
    // Moved rather than copied: heldElsewhere() allows for one cached reference, and a second here
    // would make it answer true for an image nobody else holds.
    ui::Image image = std::move(weak->second);
    weak_.erase(weak);
    if (!heldElsewhere(image)) return std::nullopt;  // only this layer held it: gone
    // Back in the cache as the most recently used.
    const std::uint64_t cost = costOf(image);
    if (limit_ == 0 || cost <= limit_) {
        lru_.push_front(Item{key, image, cost});
        index_.emplace(key, lru_.begin());
        total_ += cost;
        trim();
    }
    return image;
}

bool MemoryCache::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Looks at the main list only and leaves its order alone; an image in the weak layer gives
    // false even if find() would return it.
    return index_.count(key) != 0;
}

void MemoryCache::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    weak_.erase(key);
    auto it = index_.find(key);
    if (it == index_.end()) return;
    total_ -= it->second->cost;
    lru_.erase(it->second);
    index_.erase(it);
}

void MemoryCache::removeAll() {
    std::lock_guard lock(mutex_);
    lru_.clear();
    index_.clear();
    weak_.clear();
    total_ = 0;
    evictionsSincePrune_ = 0;
}

void MemoryCache::setCostLimit(std::uint64_t limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit;
    trim();
}

std::uint64_t MemoryCache::costLimit() const {
    std::lock_guard lock(mutex_);
    return limit_;
}

void MemoryCache::setWeakLayer(bool on) {
    std::lock_guard lock(mutex_);
    weakLayer_ = on;
    if (!on) {
        weak_.clear();
        evictionsSincePrune_ = 0;
    }
}

std::uint64_t MemoryCache::totalCost() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::size_t MemoryCache::count() const {
    std::lock_guard lock(mutex_);
    return lru_.size();
}

std::size_t MemoryCache::weakCount() const {
    std::lock_guard lock(mutex_);
    return weak_.size();
}

void MemoryCache::trim() {
    bool evicted = false;
    // With a limit of 1000 and three entries of 400, the total of 1200 drops to 800 after one
    // eviction and the loop stops.
    while (limit_ != 0 && total_ > limit_ && !lru_.empty()) {
        Item& last = lru_.back();
        total_ -= last.cost;
        index_.erase(last.key);
        if (weakLayer_ && heldElsewhere(last.image)) weak_.insert_or_assign(last.key, std::move(last.image));
        lru_.pop_back();
        ++evictionsSincePrune_;
        evicted = true;
    }
    if (evicted) pruneWeak();
}

// With 5 images in the weak layer the walk waits for 16 evictions, with 40 for 40.
void MemoryCache::pruneWeak() {
    // Dropping the images nobody else holds any more is a walk over the weak layer: done once there were as many
    // evictions as it holds images (at least 16) since the last walk, so its cost is spread over the evictions.
    if (!weakLayer_ || evictionsSincePrune_ < std::max<std::size_t>(16, weak_.size())) return;
    std::erase_if(weak_, [](const auto& entry) { return !heldElsewhere(entry.second); });
    evictionsSincePrune_ = 0;
}

}  // namespace imagecache
