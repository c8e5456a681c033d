#pragma once
// One episode or extra row of a show page: the display values of a catalogue video, derived afresh on every read
// from the video, the configuration and the viewer's progress. Main queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Content/LinkReferrer.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "shared/Models/ProgressValuesProvider.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "shared/ViewModels/IconItem.h"

namespace orvio {

/// The duration badge of a row.
struct JEXShowVideoDurationItem {
    double duration = 0;
    std::optional<std::string> displayTime;
    std::string iconName;
    friend bool operator==(const JEXShowVideoDurationItem&, const JEXShowVideoDurationItem&) = default;
};

enum class JEXShowSeriesType { episodes, extras };
/// "episodes" or "extras".
std::string_view name(JEXShowSeriesType type);

/// What the share button hands the share sheet.
struct ShareInfo {
    std::string message;
    std::string imageUrlString;
};

class JEXShowVideoItemViewModel : public JEXDeviceAccessible {
public:
    JEXShowVideoItemViewModel(restkit::Video model, std::shared_ptr<const ProgressValuesProvider> progressProvider,
                              std::shared_ptr<const JEXConfigProvider> jexConfig,
                              std::optional<analytics::LinkReferrer> linkReferrer = std::nullopt);

    bool isCollapsed = true;
    bool isRegularWidth = false;
    std::optional<analytics::LinkReferrer> linkReferrer;

    const restkit::Video& model() const { return model_; }

    bool isCollapsedInCompactWidth() const { return false; }
    /// "Chevron Down" with "more details" while collapsed, "Chevron Up" with "hide details" otherwise.
    IconItem collapseExpand() const;
    /// The display subtitle (not the title), "" without one.
    std::string title() const;
    /// The thumbnail resized to 1024 pixels at the screen scale.
    std::optional<std::string> keyartImageUrl() const;
    std::optional<std::string> descriptionText() const;
    struct Classification {
        std::string code;
        std::optional<std::string> accessibilityText;
        friend bool operator==(const Classification&, const Classification&) = default;
    };
    std::optional<Classification> classification() const;
    std::optional<IconItem> closedCaption() const;
    std::optional<IconItem> audioDescription() const;
    std::string audioDescriptionAccessibilityText() const;
    struct Cast {
        std::string title;
        std::string names;
        friend bool operator==(const Cast&, const Cast&) = default;
    };
    std::optional<Cast> cast() const;
    struct RelatedLinks {
        std::string title;
        std::vector<JEXLink> links;
    };
    std::optional<RelatedLinks> relatedLinks() const;
    std::optional<std::uint64_t> videoProgressSeconds() const;
    std::optional<JEXLink> playLink() const;
    /// Carries a `ShareInfo` as its user information.
    std::optional<JEXLink> shareLink() const;
    std::optional<std::string> unavailableText() const;
    std::optional<JEXShowVideoDurationItem> duration() const;
    /// Progress / duration, unclamped; none for an unavailable video, without progress, or without a duration
    /// (a duration of 0 included).
    std::optional<float> resumeProgress() const;
    std::optional<std::string> progressAccessible() const;
    std::optional<JEXStatusTheme> statusTheme() const;
    std::optional<std::string> broadcastAvailableText() const;
    std::optional<std::string> classificationAdvice() const;

private:
    bool isUnavailable() const { return unavailableText().has_value(); }
    const restkit::Video::Fields& f() const { return model_.fields(); }

    restkit::Video model_;
    std::shared_ptr<const ProgressValuesProvider> progressProvider_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
};

}  // namespace orvio
