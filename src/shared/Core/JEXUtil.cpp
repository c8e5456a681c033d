/*
 * Schedules work on the main queue, reads bundled JSON as raw bytes and joins asynchronous
 * requests through one dispatch group. The functions share no state. Delayed closures and joined
 * completions both arrive on the main queue, while the file read and the start of each request
 * happen on the caller's thread.
 */
#include "shared/Core/JEXUtil.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include "dispatch/Queue.h"
#include "foundation/Bundle.h"
#include "shared/Config/UserAgent.h"

namespace orvio {

void delay(double seconds, std::function<void()> closure) {
    // Whole nanoseconds, truncated toward zero and kept inside the signed 64-bit range.
    const double nanoseconds = seconds * 1'000'000'000.0;
    std::int64_t whole = 0;
    if (!std::isfinite(seconds)) {
        whole = 0;
    } else if (nanoseconds >= 9.2e18) {
        // The bound sits just under 2^63 (about 9.22e18), because casting a double outside the
        // integer's range is undefined; 1e300 seconds ends up here.
        whole = std::numeric_limits<std::int64_t>::max();
    } else if (nanoseconds <= -9.2e18) {
        whole = std::numeric_limits<std::int64_t>::min();
    } else {
        whole = static_cast<std::int64_t>(nanoseconds);
    }
    const double after = whole > 0 ? static_cast<double>(whole) / 1'000'000'000.0 : 0.0;
    dispatch::Queue::main().asyncAfter(after, std::move(closure));
}

const char* describe(JsonError error) {
    switch (error) {
        case JsonError::invalidJsonFile:
            return "invalid JSON file";
    }
    return "invalid JSON file";
}

core::Result<foundation::Data, JsonError> JEXUtil::loadJson(const std::string& fileName) {
    const auto path = foundation::Bundle::main()->path(fileName, "json");
    if (!path) return core::fail(JsonError::invalidJsonFile);
    std::ifstream in(*path, std::ios::binary);
    if (!in) return core::fail(JsonError::invalidJsonFile);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators stop at end of file and at a read error alike; only the bad bit tells a
    // truncated read from a complete one.
    if (in.bad()) return core::fail(JsonError::invalidJsonFile);
    return foundation::Data(bytes.begin(), bytes.end());
}

std::optional<std::string> JEXUtil::orvioUserAgent() {
    return deviceOrvioUserAgent();
}

void JEXUtil::combineMultipleRequestAndUpdateView(const std::vector<Request>& requests,
                                                  std::function<void()> completion) {
    dispatch::Group group;
    for (const Request& request : requests) {
        // An empty function is skipped, as calling it would throw.
        if (request) request(group);
    }
    // Registered after the loop, so that every enter made by a request is already counted.
    group.notify(dispatch::Queue::main(), [completion = std::move(completion)] {
        if (completion) completion();
    });
}

}  // namespace orvio
