#pragma once
// The image cache's memory layer: images by key, limited by cost, the least recently used out first. An image costs
// what the platform's image cache counts for it: the bytes of its pixels (width × height × 4 at its scale), whether
// it holds them or only its compressed data (a downloaded image, whose pixels are decoded only when drawn). The limit
// the app sets is a budget of pixels; counted in compressed bytes, a few times smaller than the pixels, it would keep
// every image a long session shows. With the weak layer on, images pushed out while something else still holds their
// pixels stay findable until nothing else does. Thread-safe.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "ui/graphics/Image.h"

namespace imagecache {

class MemoryCache {
public:
    /// `costLimit` 0: no limit.
    explicit MemoryCache(std::uint64_t costLimit = 0, bool weakLayer = false);

    /// What an image costs: the bytes of its pixels, at least what it holds for itself (`ui::Image::storageSize`);
    /// 1 for an image with neither pixels nor data.
    static std::uint64_t costOf(const ui::Image& image);

    /// Stores the image as the most recently used, then pushes out the least recently used ones while over the
    /// limit. An image that alone costs more than the limit is not kept.
    void insert(const std::string& key, ui::Image image);
    /// The image, now the most recently used; absent when not held.
    std::optional<ui::Image> find(const std::string& key);
    bool contains(const std::string& key) const;
    void remove(const std::string& key);
    void removeAll();

    void setCostLimit(std::uint64_t limit);
    std::uint64_t costLimit() const;
    void setWeakLayer(bool on);

    std::uint64_t totalCost() const;
    std::size_t count() const;
    /// Images held by the weak layer (still referenced elsewhere when last looked at).
    std::size_t weakCount() const;

private:
    struct Item {
        std::string key;
        ui::Image image;
        std::uint64_t cost;
    };
    using List = std::list<Item>;

    void trim();       // caller holds mutex_
    void pruneWeak();  // caller holds mutex_

    mutable std::mutex mutex_;
    std::uint64_t limit_;
    bool weakLayer_;
    std::uint64_t total_ = 0;
    List lru_;  // front: most recently used
    std::unordered_map<std::string, List::iterator> index_;
    std::unordered_map<std::string, ui::Image> weak_;
    std::size_t evictionsSincePrune_ = 0;
};

}  // namespace imagecache
