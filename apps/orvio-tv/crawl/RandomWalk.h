#pragma once
// The random walk presses seeded random keys from a fresh device on: arrows, select, menu, play/pause, waits, and
// text while a keyboard is up, each a step of a Tour (Tour.h), checked after it. The seed replays it exactly.
#include <cstdint>
#include <iosfwd>

namespace orvio::crawl {

class Tour;

/// A walk: the seed that replays it, and how many presses it makes.
struct WalkOptions {
    std::uint64_t seed = 1;
    int presses = 1000;
};

/// From a fresh device: `presses` seeded random steps. True when every check held.
bool randomWalk(Tour& tour, const WalkOptions& options, std::ostream& out);

}  // namespace orvio::crawl
