#pragma once
// Benchmarks that time each iteration themselves report the 95th percentile and the maximum as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

inline void reportP95(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p95_us"] = micros[static_cast<std::size_t>(0.95 * (micros.size() - 1))];
    state.counters["max_us"] = micros.back();
}
