// The summary query: texts, badges, phrases, the spoken title and the row of TV buttons, derived at every read.
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModelSupport.h"

namespace orvio {

namespace {

// The separator goes between parts only, so one part comes back unchanged and an empty list gives
// an empty string.
std::string showSummaryJoined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// False when there is no show. A true result therefore guarantees that the show is present, and
// closedCaption() and classification() rely on this when they read showModel_ right after the
// check.
bool showSummaryIsFeature(const std::optional<restkit::Show>& show) {
    return show && show->fields().subtype == restkit::OrvioSubtype::Feature;
}

}  // namespace

// Without a show most fields stay empty, but a displayed highlight video can still supply the
// availability, and a model other than the placeholder still gets its watchlist button.
JEXShowViewModel::Summary JEXShowViewModel::summary() const {
    Summary summary;
    summary.title = showTitle();
    summary.accessibilityTitle = showAccessibilityTitle();
    if (showModel_ && showModel_->fields().status) {
        const auto& status = *showModel_->fields().status;
        summary.statusTag = JEXStatusTheme::from(core::toRaw(status.theme), status.title);
    }
    summary.contextualPhrases = contextualPhrases();
    summary.closedCaption = closedCaption();
    summary.classification = classification();
    summary.classificationAdvice = movieClassificationAdvice();
    if (showModel_) summary.description = showModel_->fields().description;
    // Position alone decides the role: the first participants entry is the host or director, the
    // second the cast. An entry lacking its title or its list is skipped without moving the other,
    // so a gap in the first never turns the second into the host.
    if (const auto* entry = showModel_ ? showvm::at(showModel_->fields().participants, 0) : nullptr;
        entry && entry->title && entry->list) {
        summary.hostDirector = HostDirector{*entry->title, *entry->list};
    }
    if (const auto* entry = showModel_ ? showvm::at(showModel_->fields().participants, 1) : nullptr;
        entry && entry->title && entry->list) {
        summary.cast = Cast{*entry->title, *entry->list};
    }
    if (showModel_ && showModel_->fields().broadcastInfo) {
        summary.availability = showModel_->fields().broadcastInfo;
    } else if (const auto video = highlightVideo()) {
        summary.availability = video->fields().availability;
    }
    summary.buttons = tvButtonLinks();
    return summary;
}

std::optional<std::string> JEXShowViewModel::showTitle() const {
    return showModel_ ? showModel_->fields().title : std::nullopt;
}

// Joins the lists in the order given and then cuts to three, so the order is also the priority.
// One channel phrase and three genre phrases give the channel and the first two genres; nothing
// from the later lists is reached.
std::vector<std::string> JEXShowViewModel::contextualPhrases() const {
    if (!showModel_ || !showModel_->fields().phrases) return {};
    const auto& p = *showModel_->fields().phrases;
    std::vector<std::string> all;
    for (const auto* list : {&p.channel, &p.genre, &p.subGenre, &p.theme, &p.mood, &p.audience, &p.need, &p.other}) {
        if (*list) all.insert(all.end(), (*list)->begin(), (*list)->end());
    }
    if (all.size() > 3) all.resize(3);
    return all;
}

std::optional<IconItem> JEXShowViewModel::closedCaption() const {
    if (!showSummaryIsFeature(showModel_) || !showModel_->fields().captionsAvailable) return std::nullopt;
    return IconItem{"Rating_Closed_Captions", std::string("closed captions available")};
}

// The raw code is what the badge shows, while the type parsed from it serves only for the spoken
// text. A code that does not parse gives no badge at all.
std::optional<JEXShowViewModel::Classification> JEXShowViewModel::classification() const {
    if (!showSummaryIsFeature(showModel_) || !showModel_->fields().classification) return std::nullopt;
    const auto& code = *showModel_->fields().classification;
    const auto type = classificationTypeFromRaw(code);
    if (!type) return std::nullopt;
    return Classification{code, std::string(accessibilityText(*type))};
}

// A single series is enough to suppress the advice. It is read from the show's own highlight
// video, not through highlightVideo(), so a displayed highlight video does not change it.
std::optional<std::string> JEXShowViewModel::movieClassificationAdvice() const {
    if (!showModel_ || !showModel_->fields().seriesList.empty()) return std::nullopt;
    const auto& highlight = showModel_->fields().highlightVideo;
    return highlight ? highlight->fields().classificationAdvice : std::nullopt;
}

// A displayed highlight video takes precedence over the show's own. The play button, the
// unavailable message and the availability fallback all go through here, so they speak of the same
// video.
std::optional<restkit::Video> JEXShowViewModel::highlightVideo() const {
    if (displayedHighlightVideo_) return displayedHighlightVideo_;
    return showModel_ ? showModel_->fields().highlightVideo : std::nullopt;
}

std::optional<std::string> JEXShowViewModel::videoUnavailableText() const {
    const auto video = highlightVideo();
    return video ? video->fields().unavailableMessage : std::nullopt;
}

// Example: the title "Harbour" with the status "New" and the phrases "Drama" and "Crime" gives
// "Harbour, New . Genre: Drama, Crime". A title exists only with a show, so showModel_ can be read
// without a further check after the early return.
std::optional<std::string> JEXShowViewModel::showAccessibilityTitle() const {
    const auto title = showTitle();
    if (!title) return std::nullopt;
    std::vector<std::string> parts;
    std::string partA = *title;
    if (showModel_->fields().status) partA += ", " + showModel_->fields().status->title;
    parts.push_back(std::move(partA));
    // All the contextual phrases are spoken under "Genre", whichever list they came from.
    if (const auto phrases = contextualPhrases(); !phrases.empty()) {
        parts.push_back("Genre: " + showSummaryJoined(phrases, ", "));
    }
    if (const auto cc = closedCaption(); cc && cc->accessibilityText) parts.push_back(*cc->accessibilityText);
    if (const auto rating = classification(); rating && rating->accessibilityText) {
        parts.push_back(*rating->accessibilityText);
    }
    if (const auto advice = movieClassificationAdvice()) parts.push_back(*advice);
    return showSummaryJoined(parts, " . ");
}

// A play link needs a video with a house number that is playable and has no unavailable message;
// if one of these fails, the button is left out.
std::optional<JEXLink> JEXShowViewModel::videoPlayLink() const {
    const auto video = highlightVideo();
    if (!video) return std::nullopt;
    const auto& houseNumber = video->fields().houseNumber;
    if (!houseNumber) return std::nullopt;
    if (!video->fields().playable || videoUnavailableText()) return std::nullopt;
    // Stays empty without a progress provider. A video left at 300 seconds gives 300, a finished
    // one gives nothing, and an unknown finished state counts as not finished, so the position is
    // kept.
    std::optional<std::uint64_t> position;
    if (progressProvider_) {
        position = progressProvider_->progressTime(houseNumber);
        // A finished video is offered from the start.
        if (progressProvider_->progressIsDone(houseNumber).value_or(false)) position.reset();
    }
    PlayLinkOptions options;
    options.imageResource = std::string("play_filled/vector");
    // The position travels in progressSeconds alone; this flag stays false even when there is one.
    options.shouldResumePlay = false;
    options.progressSeconds = position;
    options.userInfo = linkReferrer_;
    return toPlayLink(*video, options);
}

// A selector needs a choice, so no series or just one gives no button; three give "3 Series".
std::optional<JEXLink> JEXShowViewModel::seriesLink() const {
    if (!showModel_ || showModel_->fields().seriesList.size() <= 1) return std::nullopt;
    return JEXLink::withTitle(summaryPresentSeriesSelectorPath,
                              std::to_string(showModel_->fields().seriesList.size()) + " Series",
                              std::string("series/vector"));
}

// Both states use the same path and differ only in title and icon, so the path alone does not tell
// adding from removing.
JEXLink JEXShowViewModel::watchListLink() const {
    if (isOnWatchlist_) {
        return JEXLink::withTitle(summaryUpdateWatchlistPath, std::string("Remove from Watchlist"),
                                  std::string("playlist_add_tick/vector"));
    }
    return JEXLink::withTitle(summaryUpdateWatchlistPath, std::string("Add to Watchlist"),
                              std::string("playlist_add/vector"));
}

// The order of the pushes is the order of the buttons: play, series, watchlist. The first two are
// optional and the last is unconditional, so the list is never empty outside the placeholder.
std::optional<JEXShowViewModel::TvButtonLinks> JEXShowViewModel::tvButtonLinks() const {
    if (isEmpty()) return std::nullopt;
    TvButtonLinks item{{}, JEXShowTVButtonStyle::iconButton};
    if (auto play = videoPlayLink()) item.links.push_back(std::move(*play));
    if (auto seriesButton = seriesLink()) item.links.push_back(std::move(*seriesButton));
    item.links.push_back(watchListLink());
    return item;
}

}  // namespace orvio
