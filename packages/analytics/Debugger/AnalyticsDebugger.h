#pragma once
// The toggled analytics overlay: a half-transparent text block with the recorder's latest sent analytics data,
// laid over any view. The overlay's text is taken once, when the overlay is first needed, and shown unchanged
// on every later showing.
//
// The views are reached through `AnalyticsDebugOverlayHost`, which a view adapter implements (attach the
// overlay filling the view and bring it to the front; remove it).
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"

namespace analytics {

class AnalyticsDebugOverlayHost {
public:
    virtual ~AnalyticsDebugOverlayHost() = default;
    /// Adds the overlay (user interaction off, opacity 0.5, black background, white text) filling the view.
    virtual void attachOverlay(const std::string& text) = 0;
    virtual void detachOverlay() = 0;
};

class AnalyticsDebugger {
public:
    static std::shared_ptr<AnalyticsDebugger> sharedInstance();
    [[nodiscard]] static core::ScopedOverride<AnalyticsDebugger> overrideForTest(
        std::shared_ptr<AnalyticsDebugger> replacement);

    /// No view: nothing. Otherwise shows the overlay on the view when it is shown nowhere, and hides it when it
    /// is shown (on this or any other view). Main thread only.
    void showOrHideAnalyticsView(const std::shared_ptr<AnalyticsDebugOverlayHost>& fromView);

    /// The view the overlay is shown on, or null.
    std::shared_ptr<AnalyticsDebugOverlayHost> overlaySuperview() const { return superview_.lock(); }
    /// The overlay's text once it exists.
    const std::optional<std::string>& overlayText() const { return overlayText_; }

private:
    const std::string& overlay();
    void showAnalyticsInfo(const std::shared_ptr<AnalyticsDebugOverlayHost>& view);
    void hideAnalyticsInfo();

    std::optional<std::string> overlayText_;
    std::weak_ptr<AnalyticsDebugOverlayHost> superview_;
};

}  // namespace analytics
