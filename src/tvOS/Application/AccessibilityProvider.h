#pragma once
// The system's accessibility flags the app copies into its own settings (behind a seam, so tests choose them).
#include <memory>

namespace orvio {

class AccessibilityProvider {
public:
    virtual ~AccessibilityProvider() = default;
    virtual bool isVideoAutoplayEnabled() const = 0;
};

/// Reads the system's settings.
class DefaultAccessibilityProvider final : public AccessibilityProvider {
public:
    bool isVideoAutoplayEnabled() const override;
};

}  // namespace orvio
