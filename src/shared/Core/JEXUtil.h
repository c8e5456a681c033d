#pragma once
// General utilities of both deliverables: work run later on the main queue, a JSON resource of the main bundle,
// the user-agent text every service context sends, and several asynchronous loads joined before a screen is built.
//
//   delay(2.0, [] { startFetch(); });                                   // on the main queue, 2 s from now
//   JEXUtil::combineMultipleRequestAndUpdateView({loadRails, loadBanner}, [this] { buildViewModel(); });
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "dispatch/Group.h"
#include "foundation/Data.h"

namespace orvio {

/// Runs `closure` on the main queue `seconds` from now, never inline (0 or less: on the next turn). The delay is
/// truncated to whole nanoseconds; a delay beyond the 64-bit nanosecond range is clamped to it, and a delay that is
/// not finite runs on the next turn. Nothing cancels it.
void delay(double seconds, std::function<void()> closure);

enum class JsonError { invalidJsonFile };
const char* describe(JsonError error);

class JEXUtil {
public:
    /// One request of a joined load: it enters the group before it returns and leaves it exactly once when its work
    /// has ended, on success and failure alike.
    using Request = std::function<void(const dispatch::Group&)>;

    /// The bytes of "<name>.json" in the main bundle, unparsed; `invalidJsonFile` when missing or unreadable.
    static core::Result<foundation::Data, JsonError> loadJson(const std::string& fileName);

    /// The device's user-agent text (`deviceOrvioUserAgent()`, shared/Config/UserAgent.h).
    static std::optional<std::string> orvioUserAgent();

    /// Calls every request in order with one new group on the caller's thread, then runs `completion` (when given)
    /// on the main queue once the group is empty: always asynchronously, also for an empty list.
    static void combineMultipleRequestAndUpdateView(const std::vector<Request>& requests,
                                                    std::function<void()> completion = {});
};

}  // namespace orvio
