#pragma once
// Every image the app can ask for by name, looked up where the app looks it up: the design system's icon catalogue
// (a missing one of those stops the program), the app's own icon and image assets, and the pictures the player and
// the playlist cards load by name; and every font face of the design system, loaded as its text loads it.
// `orvio-tv --check-bundle` runs both against the bundle next to the executable, so a build that leaves an image or
// a face out fails before a viewer meets it (a missing face would only shrink the text to the phone-sized table).
#include <string>
#include <vector>

namespace orvio {

struct BundleCheckResult {
    /// How many names were looked up.
    int checked = 0;
    /// The names the bundle holds nothing for, in the order they were looked up.
    std::vector<std::string> missing;
};

/// Looks every name up in the installed main bundle and the design system's bundle.
BundleCheckResult checkBundleImages();
/// Loads every design-system face (by its PostScript name) from the design system's font bundle.
BundleCheckResult checkBundleFonts();

}  // namespace orvio
