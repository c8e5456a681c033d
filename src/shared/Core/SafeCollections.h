#pragma once
// Lookups that answer absent instead of failing, and other small generic helpers.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvio {

/// The element at `index`, or none when the index is negative or not below the count.
template <class T>
std::optional<T> safe(const std::vector<T>& list, long long index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

/// Appends the element when there is one.
template <class T>
void appendSafely(std::vector<T>& list, std::optional<T> element) {
    if (element) list.push_back(std::move(*element));
}

/// Removes and answers the first element; none (and no change) for an empty list.
template <class T>
std::optional<T> safeRemoveFirst(std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    T first = std::move(list.front());
    list.erase(list.begin());
    return first;
}

/// Same count and, with `sort`, the same elements in any order (multiset); without, the same elements in order.
template <class T>
bool containsSameElements(const std::vector<T>& list, const std::vector<T>& other, bool sort) {
    if (list.size() != other.size()) return false;
    if (!sort) return list == other;
    std::vector<T> a = list;
    std::vector<T> b = other;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

/// The value under `key`; none for an absent key (nothing is looked up) or a key without a value.
template <class Map>
std::optional<typename Map::mapped_type> safe(const Map& map, const std::optional<typename Map::key_type>& key) {
    if (!key || map.empty()) return std::nullopt;
    const auto it = map.find(*key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

/// The value kept inside [low, high].
template <class T>
T clamped(const T& value, const T& low, const T& high) {
    return std::min(high, std::max(value, low));
}

/// "<section>_<row>" of a two-index path.
inline std::string indexPathKey(long section, long row) {
    return std::to_string(section) + "_" + std::to_string(row);
}

/// Whether the process runs under the test host: the environment holds "XCTestConfigurationFilePath".
inline bool isRunningTests() {
    return std::getenv("XCTestConfigurationFilePath") != nullptr;
}
/// Whether the process renders a preview: "XCODE_RUNNING_FOR_PREVIEWS" is exactly "1".
inline bool isPreview() {
    const char* value = std::getenv("XCODE_RUNNING_FOR_PREVIEWS");
    return value != nullptr && std::string(value) == "1";
}

}  // namespace orvio
