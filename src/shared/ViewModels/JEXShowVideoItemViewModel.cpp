/*
 * Turns one catalogue video into the texts, icons and links of its row. Most getters pass an
 * absent field on as an absent result, so a view can leave that part out. An unavailable video,
 * which is one with an unavailable message, loses its share link, duration badge and resume
 * fraction but keeps the rest. The viewer's progress enters through videoProgressSeconds() and
 * from there reaches the play link, the resume fraction and the spoken progress.
 */
#include "shared/ViewModels/JEXShowVideoItemViewModel.h"

#include "core/RawTable.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {

std::string_view name(JEXShowSeriesType type) {
    return type == JEXShowSeriesType::episodes ? "episodes" : "extras";
}

// Both providers may be null: without the first there is no progress, and without the second audio
// description counts as switched off.
JEXShowVideoItemViewModel::JEXShowVideoItemViewModel(restkit::Video model,
                                                     std::shared_ptr<const ProgressValuesProvider> progressProvider,
                                                     std::shared_ptr<const JEXConfigProvider> jexConfig,
                                                     std::optional<analytics::LinkReferrer> linkReferrer)
    : linkReferrer(std::move(linkReferrer)),
      model_(std::move(model)),
      progressProvider_(std::move(progressProvider)),
      jexConfig_(std::move(jexConfig)) {}

IconItem JEXShowVideoItemViewModel::collapseExpand() const {
    if (isCollapsed) return {std::string(toRaw(JEXIconAsset::chevronDown)), "more details"};
    return {std::string(toRaw(JEXIconAsset::chevronUp)), "hide details"};
}

std::string JEXShowVideoItemViewModel::title() const {
    return f().displaySubtitle.value_or("");
}

std::optional<std::string> JEXShowVideoItemViewModel::keyartImageUrl() const {
    if (!f().thumbnail) return std::nullopt;
    return resizedImagePath(*f().thumbnail, 1024, true);
}

std::optional<std::string> JEXShowVideoItemViewModel::descriptionText() const {
    return f().videoDescription;
}

std::optional<JEXShowVideoItemViewModel::Classification> JEXShowVideoItemViewModel::classification() const {
    if (!f().classification) return std::nullopt;
    // A code that is not recognised gives no classification at all, rather than a code without a
    // spoken text. The match minds the case: "PG" is known, "pg" is not.
    const auto type = classificationTypeFromRaw(*f().classification);
    if (!type) return std::nullopt;
    return Classification{*f().classification, std::string(accessibilityText(*type))};
}

std::optional<IconItem> JEXShowVideoItemViewModel::closedCaption() const {
    if (isCollapsedInCompactWidth() || !f().captionsAvailable) return std::nullopt;
    return IconItem{std::string(toRaw(JEXImageAsset::closedCaptions)), "closed captions available"};
}

std::string JEXShowVideoItemViewModel::audioDescriptionAccessibilityText() const {
    // Has three outcomes: empty when the feature is off or there is no configuration, and
    // otherwise one text for a video with audio description and one for a video without.
    // playLink() passes on whichever it gets.
    if (!jexConfig_ || !jexConfig_->audioDescriptionEnabled()) return "";
    return f().audioDescriptionAvailable ? "Audio Description available" : "no audio description available";
}

std::optional<IconItem> JEXShowVideoItemViewModel::audioDescription() const {
    if (isCollapsedInCompactWidth()) return std::nullopt;
    // Past this check the feature is on and the video has audio description, so the text below is
    // the "available" one.
    if (!jexConfig_ || !jexConfig_->audioDescriptionEnabled() || !f().audioDescriptionAvailable) return std::nullopt;
    return IconItem{std::string(toRaw(JEXIconAsset::adLogo)), audioDescriptionAccessibilityText()};
}

std::optional<JEXShowVideoItemViewModel::Cast> JEXShowVideoItemViewModel::cast() const {
    if (isCollapsedInCompactWidth() || f().participants.empty()) return std::nullopt;
    const auto& first = f().participants.front();  // later entries are never shown
    // Both halves are needed; an incomplete first entry gives no cast even when a later entry is
    // complete.
    if (!first.title || !first.list) return std::nullopt;
    return Cast{*first.title, *first.list};
}

std::optional<JEXShowVideoItemViewModel::RelatedLinks> JEXShowVideoItemViewModel::relatedLinks() const {
    if (isCollapsedInCompactWidth() || f().relatedLinks.empty()) return std::nullopt;
    RelatedLinks related{"Links", {}};
    for (const auto& link : f().relatedLinks) {
        // Links without a title are left out. If none has a title, the result is a section with an
        // empty list, not an absent one.
        if (link.title) related.links.push_back(JEXLink::withTitle(link.href, link.title));
    }
    return related;
}

std::optional<std::uint64_t> JEXShowVideoItemViewModel::videoProgressSeconds() const {
    if (!progressProvider_) return std::nullopt;
    return progressProvider_->progressTime(f().houseNumber);
}

// Does not look at availability, unlike shareLink() and duration(), so an unavailable video can
// still be opened. The seconds are passed on as none when no progress is known.
std::optional<JEXLink> JEXShowVideoItemViewModel::playLink() const {
    PlayLinkOptions options;
    options.shouldResumePlay = true;
    options.progressSeconds = videoProgressSeconds();
    options.audioDescriptionAccessibilityText = audioDescriptionAccessibilityText();
    options.userInfo = linkReferrer;
    return toPlayLink(model_, options);
}

std::optional<JEXLink> JEXShowVideoItemViewModel::shareLink() const {
    if (isCollapsedInCompactWidth() || isUnavailable()) return std::nullopt;
    // The message needs both titles and the share information needs the image, so one missing
    // field means no link. The lines below dereference all four and rely on this check.
    if (!f().shareUrl || !f().seriesTitle || !f().title || !f().thumbnail) return std::nullopt;
    // The image goes out at its original path, not resized as in keyartImageUrl().
    ShareInfo info{"Watching " + *f().seriesTitle + " " + *f().title + " in orvio", *f().thumbnail};
    return JEXLink(*f().shareUrl, std::string(toRaw(JEXIconAsset::share)), "Share", "share this video",
                   std::move(info));
}

std::optional<std::string> JEXShowVideoItemViewModel::unavailableText() const {
    return f().unavailableMessage;
}

std::optional<JEXShowVideoDurationItem> JEXShowVideoItemViewModel::duration() const {
    if (isUnavailable() || !f().duration) return std::nullopt;
    // The badge depends on the number of seconds alone; the display text may be absent, and a
    // duration of 0 still makes a badge.
    return JEXShowVideoDurationItem{static_cast<double>(*f().duration), f().displayDuration,
                                    design::VELImageAsset::PlayFilled::vector().name};
}

std::optional<float> JEXShowVideoItemViewModel::resumeProgress() const {
    if (isUnavailable()) return std::nullopt;
    const auto progress = videoProgressSeconds();
    if (!progress || !f().duration || *f().duration == 0) return std::nullopt;  // no fraction of nothing
    // Both sides become floats first, as dividing the integers would give 0 for any partly watched
    // video. 300 of 1200 seconds gives 0.25.
    return static_cast<float>(*progress) / static_cast<float>(*f().duration);
}

std::optional<std::string> JEXShowVideoItemViewModel::progressAccessible() const {
    const auto progress = videoProgressSeconds();
    // Needs neither a duration nor an available video, so the progress can be spoken where
    // resumeProgress() gives none.
    if (!progress) return std::nullopt;
    return formatVideoProgressAccessible(*progress);
}

std::optional<JEXStatusTheme> JEXShowVideoItemViewModel::statusTheme() const {
    if (!f().status) return std::nullopt;
    return JEXStatusTheme::from(core::toRaw(f().status->theme), f().status->title);
}

std::optional<std::string> JEXShowVideoItemViewModel::broadcastAvailableText() const {
    return f().availability;
}

std::optional<std::string> JEXShowVideoItemViewModel::classificationAdvice() const {
    return f().classificationAdvice;
}

}  // namespace orvio
