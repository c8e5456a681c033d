#pragma once
// An icon by image path (a design-system icon name, an app image name or a web URL) and what VoiceOver says for
// it: what view models hand the views that show icons.
#include <optional>
#include <string>

namespace orvio {

struct IconItem {
    std::string iconName;
    std::optional<std::string> accessibilityText;
    friend bool operator==(const IconItem&, const IconItem&) = default;
};

}  // namespace orvio
