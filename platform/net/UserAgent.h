#pragma once
// The "User-Agent" every URLSession request carries unless the request sets its own: "<bundle name>/<build>".
// The app sets it at start from its bundle's Info.plist; until then it is read from the Info.plist of the bundle
// directory (ORVIO_BUNDLE_DIR, else "resources" next to the executable), else "Orvio/0". Safe from any thread.
#include <string>

namespace net {

class UserAgent {
public:
    static std::string current();
    /// The text from now on ("<name>/<build>").
    static void set(std::string text);
    /// Back to the value read from the bundle.
    static void reset();
};

}  // namespace net
