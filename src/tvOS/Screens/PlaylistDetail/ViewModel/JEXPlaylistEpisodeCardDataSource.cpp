/*
 * Derives what a playlist card shows and speaks from the fields of the video it holds. The helpers
 * in the unnamed namespace each yield one spoken phrase or nothing, and preferredAccessibilityText
 * slots them between the raw fields and the title from statusItem. Nothing is cached or changed,
 * so the methods can be called in any order.
 */
#include "tvOS/Screens/PlaylistDetail/ViewModel/JEXPlaylistEpisodeCardDataSource.h"

#include <vector>

#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/Extensions/ImagePathResizing.h"

namespace orvio {

namespace {

// Empty both when the video has no classification and when classificationTypeFromRaw does not know
// the code, so an unknown raw code is never read aloud.
std::optional<std::string> episodeClassificationA11yText(const restkit::Video& video) {
    const auto& code = video.fields().classification;
    if (!code) return std::nullopt;
    auto type = classificationTypeFromRaw(*code);
    if (!type) return std::nullopt;
    return std::string(accessibilityText(*type));
}

std::optional<std::string> episodeCcA11yText(const restkit::Video& video) {
    if (!video.fields().captionsAvailable) return std::nullopt;
    return std::string("closed captions available");
}

std::optional<std::string> episodeDurationA11yText(const restkit::Video& video) {
    const auto& spoken = video.fields().displayDurationAccessible;
    if (!spoken) return std::nullopt;
    return "duration " + *spoken;
}

}  // namespace

std::optional<std::string> JEXPlaylistEpisodeCardDataSource::imagePath() const {
    const auto& images = viewModel_.fields().images;
    if (!images) return std::nullopt;
    for (const auto& image : *images) {
        // An image without a name compares unequal here and is skipped.
        if (image.name != std::optional<std::string>("episodeThumbnail")) continue;
        // The first matching image decides: if it has no URL the search ends, and later images are
        // not tried.
        if (!image.url) return std::nullopt;
        return resizedImagePath(*image.url, JEXConfig::cardImageSizeStandard, true);
    }
    return std::nullopt;
}

JEXRichMediaType JEXPlaylistEpisodeCardDataSource::richMediaOverlayType() const {
    const auto& f = viewModel_.fields();
    return JEXRichMediaType::large(std::nullopt, f.displayDuration,
                                   "duration. " + f.displayDurationAccessible.value_or(""));
}

std::optional<JEXStatusTheme> JEXPlaylistEpisodeCardDataSource::statusItem() const {
    const auto& status = viewModel_.fields().status;
    if (!status) return std::nullopt;
    return JEXStatusTheme::from(core::toRaw(status->theme), status->title);
}

std::optional<std::string> JEXPlaylistEpisodeCardDataSource::preferredAccessibilityText() const {
    const auto& f = viewModel_.fields();
    std::optional<std::string> statusTitle;
    if (auto status = statusItem()) statusTitle = status->title();
    // The order of this list is the order of speech.
    const std::vector<std::optional<std::string>> parts{f.showTitle,
                                                        f.title,
                                                        episodeClassificationA11yText(viewModel_),
                                                        episodeCcA11yText(viewModel_),
                                                        f.videoDescription,
                                                        episodeDurationA11yText(viewModel_),
                                                        f.availability,
                                                        statusTitle};
    std::string joined;
    // Separators go only between parts that are present: show title "A", no title and captions
    // available give "A. closed captions available", with no gap for the missing title.
    bool first = true;
    for (const auto& part : parts) {
        if (!part) continue;
        if (!first) joined += ". ";
        joined += *part;
        first = false;
    }
    return joined;
}

}  // namespace orvio
