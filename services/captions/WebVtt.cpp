/*
 * Builds WebVTT files as strings from numbers alone, keeping no state between calls. `forDuration`
 * and `live` both write the header and then append cue blocks, each a timing line made by
 * `timestamp`, its text and a blank line. Where no cue fits, the header stands alone.
 */
#include "services/captions/WebVtt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace orvio::services::vtt {

namespace {

const std::vector<std::string>& words() {
    static const std::vector<std::string> list = {"The", "tide",  "is",      "turning", "so",
                                                  "get", "the",   "boats",   "in",      "before",
                                                  "the", "storm", "reaches", "the",     "harbour"};
    return list;
}

}  // namespace

std::string timestamp(double seconds) {
    // Rounding to whole milliseconds before splitting lets a carry reach the higher fields:
    // 59.9996 s becomes 60000 ms and prints as 00:01:00.000. Negative times print as zero.
    long long ms = std::llround(std::max(seconds, 0.0) * 1000.0);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buffer;
}

std::string forDuration(double durationSeconds) {
    std::string out = "WEBVTT\n\n";
    int cue = 0;
    // A cue is written only if its full 3 s fit: a duration of 10 gives cues at 0 and 5, one of 2
    // none.
    for (double start = 0; start + 3 <= durationSeconds; start += 5, ++cue) {
        out += timestamp(start) + " --> " + timestamp(start + 3) + "\n";
        switch (cue % 3) {
            case 0:
                out += "Caption " + std::to_string(cue + 1) + ".\n";
                break;
            case 1:
                out += "Fish &amp; chips for two.\n<i>Waves breaking.</i>\n";
                break;
            default:
                out += "- Where were you?\n- Down at the breakwater.\n";
                break;
        }
        out += "\n";
    }
    return out;
}

std::string live(double timelineStart, double from, double until) {
    std::string out = "WEBVTT\n\n";
    const auto& list = words();
    const auto count = static_cast<long long>(list.size());
    // `n` numbers the 2-s slots since the anchor, so rounding up keeps cues on even seconds: from
    // 601 the first slot is 301, at 602 s.
    for (auto n = static_cast<long long>(std::ceil(std::max(from, timelineStart) / 2)); 2.0 * n + 2 <= until; ++n) {
        std::string text = list[0];
        // The slot number alone picks the length: slot 3603 leaves 3 after division by 15, hence
        // "The tide is turning".
        for (long long word = 1; word <= n % count; ++word) text += " " + list[static_cast<std::size_t>(word)];
        const double start = 2.0 * static_cast<double>(n) - timelineStart;
        out += timestamp(start) + " --> " + timestamp(start + 2) + "\n" + text + "\n\n";
    }
    return out;
}

}  // namespace orvio::services::vtt
