/*
 * Keeps a bounded queue of hits behind one mutex. Recording appends at the back and trims the
 * front, so the queue stays in ascending seq order and readers get copies.
 */
#include "services/HitStore.h"

#include <algorithm>

namespace orvio::services {

// A capacity of 0 becomes 1, because record() reads back() after trimming and needs the new hit
// still there.
HitStore::HitStore(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

std::uint64_t HitStore::record(Hit hit) {
    std::lock_guard lock(mutex_);
    hit.seq = nextSeq_++;
    hits_.push_back(std::move(hit));
    while (hits_.size() > capacity_) hits_.pop_front();
    return hits_.back().seq;
}

std::vector<Hit> HitStore::hits(const std::optional<std::string>& collector, std::uint64_t since) const {
    std::lock_guard lock(mutex_);
    std::vector<Hit> out;
    for (const auto& hit : hits_) {
        if (hit.seq > since && (!collector || hit.collector == *collector)) out.push_back(hit);
    }
    return out;
}

void HitStore::clear(const std::optional<std::string>& collector) {
    std::lock_guard lock(mutex_);
    if (!collector) {
        hits_.clear();
        return;
    }
    hits_.erase(std::remove_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.collector == *collector; }),
                hits_.end());
}

}  // namespace orvio::services
