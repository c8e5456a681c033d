#pragma once
// Keyed delayed performs on the main loop: "perform after a delay" and "cancel the previous performs of this
// target with this key". An owner is an identity (usually `this`); cancelling touches only that owner's items
// with that key, or all of that owner's items. A perform that ran or was cancelled is forgotten. The delay
// follows Queue::asyncAfter (≤ 0 or NaN: the next turn, never inline). Main thread only.
#include <cstddef>
#include <functional>
#include <string>

namespace dispatch {

/// Identity of the target of keyed performs.
using PerformOwner = const void*;

/// Runs `fn` on the main loop after `seconds`, filed under (owner, key).
void performAfter(PerformOwner owner, const std::string& key, double seconds, std::function<void()> fn);
/// Cancels the pending performs of `owner` filed under `key`.
void cancelPerforms(PerformOwner owner, const std::string& key);
/// Cancels every pending perform of `owner`.
void cancelAllPerforms(PerformOwner owner);
/// How many performs of `owner` (under `key`, or under any key when empty) are still pending.
std::size_t pendingPerformCount(PerformOwner owner, const std::string& key = "");

}  // namespace dispatch
