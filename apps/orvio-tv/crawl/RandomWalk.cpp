/*
 * Drives a tour with weighted random input until the press count is reached or the tour has
 * failed. Each turn reads the screen, sets the heading and replay route, then draws one action.
 * The draws come from the seed, but which are made depends on the screens met.
 */
#include "RandomWalk.h"

#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "Screen.h"
#include "Tour.h"

namespace orvio::crawl {

bool randomWalk(Tour& tour, const WalkOptions& options, std::ostream& out) {
    std::mt19937_64 random(options.seed);
    // The standard fixes this engine's sequence but not that of its distributions, so the modulo
    // keeps a seed's draws portable; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    tour.setFocusRequired(false);
    static const char* const kWords[] = {"a", "the", "news", "kids", "x", "live", "zzqxj", "film", "Alex", "123"};
    for (int i = 0; i < options.presses && !tour.failed(); ++i) {
        const Screen screen = readScreen();
        tour.setHeading("random walk: seed " + std::to_string(options.seed) + ", press " + std::to_string(i) + " of " +
                        std::to_string(options.presses) + ", on " + screen.key);
        // The count only bounds the loop, so a shorter run draws alike: at i = 41, 42 presses end
        // on this one.
        tour.setRoute("replay: orvio_crawl --walk --seed " + std::to_string(options.seed) + " --presses " +
                      std::to_string(i + 1));
        const int roll = pick(100);
        if (screen.keyboard && roll < 30) {
            if (pick(3) == 0)
                tour.erase();
            else
                tour.step(std::string("type ") + kWords[pick(static_cast<int>(std::size(kWords)))]);
        } else if (roll < 62) {
            // Without a keyboard, rolls 0 to 61 land here; with one, only 30 to 61.
            tour.press(kDirections[pick(kDirectionCount)]);
        } else if (roll < 80) {
            tour.press("select");
        } else if (roll < 91) {
            tour.press("menu");
        } else if (roll < 95) {
            tour.press("playpause");
        } else {
            // A wait on the virtual clock: long enough, now and then, for linking or an up-next countdown.
            tour.step("wait " + std::to_string(1 + pick(20)));
        }
    }
    out << "random walk: seed " << options.seed << ", " << tour.steps() << " steps, last on " << readScreen().key
        << "\n";
    return !tour.failed();
}

}  // namespace orvio::crawl
