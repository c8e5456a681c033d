/*
 * Builds the link that starts or resumes a catalogue video. One test, not live and a saved
 * position given, picks label, query and progress text together, so the three agree. The spoken
 * text is then assembled in a fixed order: label, name, audio description, duration.
 */
#include "shared/Routing/JEXLink.h"

#include "foundation/Text.h"
#include "shared/Routing/JEXScreenType.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {

namespace {

/// The label form of this platform: every word capitalised ("watch" → "Watch").
std::string formatForPlatform(std::string_view text) {
    return foundation::text::capitalized(text);
}

}  // namespace

std::optional<JEXLink> toPlayLink(const restkit::Video& video, const PlayLinkOptions& options) {
    const auto selfHref = video.selfHref();
    if (!selfHref || !video.houseNumber()) return std::nullopt;

    std::string query;
    std::string label = formatForPlatform("watch");
    std::string progressText;
    // An absent subtype compares unequal, so such a video can still resume.
    const bool isLive = video.subtype() == restkit::OrvioSubtype::Livestream;
    // The test is for presence, not value: a saved position of 0 still yields Resume with
    // resumeTime=0.
    if (!isLive && options.progressSeconds) {
        label = formatForPlatform("resume");
        query = JEXScreenType::playerQueryString(options.shouldResumePlay, options.progressSeconds);
        progressText = formatVideoProgressAccessible(*options.progressSeconds);
    }

    std::string spoken = label + " " + video.displaySubtitle().value_or(video.displayTitle().value_or(""));
    if (options.audioDescriptionAccessibilityText) spoken += ", " + *options.audioDescriptionAccessibilityText;
    if (!isLive) {
        if (auto duration = video.displayDurationAccessible()) {
            spoken += ", video duration " + *duration + ", " + progressText;
        }
    }

    std::any userInfo;
    // The referrer itself is stored, not the optional around it, because userInfoAs matches the
    // exact type.
    if (options.userInfo) userInfo = *options.userInfo;
    return JEXLink(*selfHref + query, options.imageResource, label, spoken, std::move(userInfo));
}

}  // namespace orvio
