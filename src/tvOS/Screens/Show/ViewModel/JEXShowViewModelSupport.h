#pragma once
// Small lookups shared by the show view model's sources.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvio::showvm {

/// The element at `index`, or null when the index is negative or not below the count.
template <class T>
const T* at(const std::vector<T>& list, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace orvio::showvm
