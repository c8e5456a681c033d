// The show page's model: its sections and sizes, series and progress updates; the summary; the episode and extras
// rails; the more-like-this rail; its analytics description.
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"

#include <algorithm>

#include "core/RawTable.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModelSupport.h"

namespace orvio {

JEXLink JEXShowMoreItemViewModel::linkWithLinkReferrer(std::int64_t indexPath,
                                                       const std::optional<std::string>& showSlug) const {
    analytics::LinkReferrer referrer(analytics::MediaType::Collection, "more-like-this",
                                     analytics::ContentSource::Orvio, indexPath, "More Like This",
                                     std::string("more-like-this"), "orvio://show/" + showSlug.value_or(""),
                                     std::nullopt, std::nullopt, 0, std::nullopt);
    // The link's title fills both the third and fourth arguments, as it does where
    // updateMoreLikeThis first builds the link.
    return JEXLink(link_.path(), link_.imageResource(), link_.title(), link_.title(), std::move(referrer));
}

// A null localStorage or jexConfig falls back to the shared instance, while a null
// progressProvider is kept as null and must be checked before use. The position of a section in
// sectionList_ is its section index: summary is 0, episodes 2, extras 3 and moreLikeThis 5.
// mainItemSize, videoViewModel and sectionIndexSet all rely on that order.
JEXShowViewModel::JEXShowViewModel(std::optional<restkit::Show> model,
                                   std::shared_ptr<LocalStorageProtocol> localStorage,
                                   std::shared_ptr<const ProgressValuesProvider> progressProvider,
                                   std::optional<analytics::LinkReferrer> linkReferrer,
                                   std::shared_ptr<const JEXConfig> jexConfig)
    : showModel_(std::move(model)),
      localStorage_(localStorage ? std::move(localStorage) : JEXLocalStorage::shared()),
      jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      linkReferrer_(std::move(linkReferrer)),
      progressProvider_(std::move(progressProvider)),
      sectionList_{JEXShowSectionType::summary(),
                   JEXShowSectionType::unavailableMessage(),
                   JEXShowSectionType::seriesContainer(JEXShowSeriesType::episodes),
                   JEXShowSectionType::seriesContainer(JEXShowSeriesType::extras),
                   JEXShowSectionType::featureExtras(),
                   JEXShowSectionType::moreLikeThis()} {
    // Without a theme in the model, theme_ keeps the value it had before the constructor body ran.
    if (showModel_ && showModel_->fields().theme) {
        theme_ = toJEXBrandTheme(core::toRaw(*showModel_->fields().theme));
    }
    // These two calls come last because itemModels hands progressProvider_ and linkReferrer_ to
    // each item it builds, so both members must already be set.
    updateDisplayedSeries(showModel_ ? showModel_->fields().selectedSeries : std::nullopt);
    updateDisplayedFeatureExtras();
}

// The placeholder is created on the first call and then shared, so a change made through one
// returned pointer is seen by all other holders.
const std::shared_ptr<JEXShowViewModel>& JEXShowViewModel::empty() {
    static const std::shared_ptr<JEXShowViewModel> placeholder = std::make_shared<JEXShowViewModel>(std::nullopt);
    return placeholder;
}

// Each item receives the progress provider and referrer as they are at this moment. Replacing
// either member later does not reach items already built, which is why updateProgressProvider
// builds the series items again.
std::vector<JEXShowVideoItemViewModel> JEXShowViewModel::itemModels(const std::vector<restkit::Video>& videos) const {
    std::vector<JEXShowVideoItemViewModel> items;
    items.reserve(videos.size());
    // Item models read the shared configuration, not the page's.
    for (const auto& video : videos) items.emplace_back(video, progressProvider_, JEXConfig::shared(), linkReferrer_);
    return items;
}

// Rebuilds both series rails together, so episodes and extras come from the same series. Clearing
// the map invalidates pointers obtained earlier from series() or videoViewModel(), so callers must
// not hold them across an update.
void JEXShowViewModel::updateDisplayedSeries(const std::optional<restkit::Series>& series) {
    seriesViewModels_.clear();
    if (!series) return;
    displayedSeries_ = series;
    // Both keys are stored even when a list is empty, so series() then returns a pointer to an
    // empty vector and not null. mainRowCount therefore tests for both cases.
    seriesViewModels_[JEXShowSeriesType::episodes] = itemModels(series->fields().episodes);
    seriesViewModels_[JEXShowSeriesType::extras] = itemModels(series->fields().extras);
}

// With no extras the member stays unset, and its readers test the optional before using the list.
void JEXShowViewModel::updateDisplayedFeatureExtras() {
    if (!showModel_ || showModel_->fields().videoExtras.empty()) return;
    featureExtrasModels_ = itemModels(showModel_->fields().videoExtras);
}

// Passing nullopt removes the override, and highlightVideo() then falls back to the video held by
// the show model.
void JEXShowViewModel::updateHighlightVideo(std::optional<restkit::Video> highlightVideo) {
    displayedHighlightVideo_ = std::move(highlightVideo);
}

void JEXShowViewModel::updateProgressProvider(std::shared_ptr<const ProgressValuesProvider> progressProvider) {
    progressProvider_ = std::move(progressProvider);
    // The argument is taken by reference and assigned to displayedSeries_ inside the call, so a
    // local copy keeps source and target apart.
    const auto series = displayedSeries_;
    updateDisplayedSeries(series);
}

// An absent list leaves the current rail as it is, whereas a present but empty list replaces it
// with an empty rail, which mainRowCount then reports as 0 rows.
void JEXShowViewModel::updateMoreLikeThis(const std::optional<std::vector<restkit::Show>>& relatedShows) {
    if (!relatedShows) return;
    // The full list is kept beside the filtered cards because collectionEventContext reports from
    // it.
    relatedShows_ = relatedShows;
    std::vector<JEXShowMoreItemViewModel> items;
    for (const auto& show : *relatedShows) {
        const auto& f = show.fields();
        // A card needs a target, an image and a title, so a show lacking one of them is skipped.
        // Card positions can therefore differ from positions in relatedShows_: if the second of
        // three shows has no thumbnail, the third becomes card 1.
        if (!f.selfHref || !f.thumbnail || !f.title) continue;
        const auto image =
            resizedImagePath(*f.thumbnail, static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth),
                             /*multiplyByScreenScale=*/false);
        std::optional<JEXStatusTheme> status;
        if (f.status) status = JEXStatusTheme::from(core::toRaw(f.status->theme), f.status->title, std::nullopt);
        items.emplace_back(JEXLink(*f.selfHref, image, f.title, f.title, {}), std::move(status));
    }
    // The new list is built completely before it replaces the old one, and the replacement
    // invalidates pointers into the old one.
    moreLikeThisViewModels_ = std::move(items);
}

// Each section is a single row holding a whole rail, so the answer is 1 or 0 and not the number of
// cards. Returning 0 hides a section while keeping its index, so sectionList_ never has to shrink
// and the other indices stay stable.
int JEXShowViewModel::mainRowCount(const JEXShowSectionType& section) const {
    switch (section.kind()) {
        case JEXShowSectionType::Kind::summary:
            return 1;
        case JEXShowSectionType::Kind::unavailableMessage:
            return isAvailableShow() ? 0 : 1;
        case JEXShowSectionType::Kind::seriesContainer: {
            const auto* list = series(section.seriesType());
            return list && !list->empty() ? 1 : 0;
        }
        case JEXShowSectionType::Kind::featureExtras:
            return featureExtrasModels_ && !featureExtrasModels_->empty() ? 1 : 0;
        case JEXShowSectionType::Kind::moreLikeThis:
            return moreLikeThisViewModels_ && !moreLikeThisViewModels_->empty() ? 1 : 0;
    }
    return 0;
}

// Width follows the caller and height is fixed by section kind, whether or not mainRowCount gives
// that section a row. A section index with no entry yields a zero size.
ui::Size JEXShowViewModel::mainItemSize(std::int64_t section, double cellWidth) const {
    const auto* type = showvm::at(sectionList_, section);
    if (!type) return {0, 0};
    switch (type->kind()) {
        case JEXShowSectionType::Kind::summary:
            return {cellWidth, 736};
        case JEXShowSectionType::Kind::seriesContainer:
        case JEXShowSectionType::Kind::featureExtras:
            return {cellWidth, 850};
        case JEXShowSectionType::Kind::moreLikeThis:
            return {cellWidth, 500};
        case JEXShowSectionType::Kind::unavailableMessage:
            return {cellWidth, 120};
    }
    return {0, 0};
}

// The larger choice here is by kind alone, so the series type inside a seriesContainer makes no
// difference. More-like-this cards supply text lines and video cards do not, hence the separate
// no-label size.
ui::Size JEXShowViewModel::railItemSize(const JEXShowSectionType& section) const {
    const auto size = section.kind() == JEXShowSectionType::Kind::moreLikeThis ? JEXConfig::railCardStandardSize
                                                                               : JEXConfig::railCardStandardNoLabelSize;
    return {size.width, size.height};
}

// Turns section types into sorted, distinct indices. Types missing from sectionList_ are dropped
// without notice. For example, moreLikeThis, summary, summary gives 5, 0, 0, which sorts to 0, 0,
// 5 and ends as 0, 5.
std::vector<int> JEXShowViewModel::sectionIndexSet(const std::vector<JEXShowSectionType>& sectionTypes) const {
    std::vector<int> positions;
    for (const auto& type : sectionTypes) {
        for (std::size_t i = 0; i < sectionList_.size(); ++i) {
            if (sectionList_[i] == type) {
                positions.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// A feature with its own thumbnail uses that image. Other shows, and features without one, use the
// displayed series' thumbnail, so the hero can change when updateDisplayedSeries switches series.
// The result is empty if neither source gives an image path.
std::optional<foundation::URL> JEXShowViewModel::heroImageUrl() const {
    if (showModel_ && showModel_->fields().subtype == restkit::OrvioSubtype::Feature &&
        showModel_->fields().thumbnail) {
        return foundation::URL::parse(resizedImagePath(*showModel_->fields().thumbnail, 1920, false));
    }
    const auto thumbnail = displayedSeries_ ? displayedSeries_->fields().thumbnail : std::nullopt;
    const auto resized = thumbnail ? resizedImagePath(*thumbnail, 1920, false) : std::string();
    if (resized.empty()) return std::nullopt;
    return foundation::URL::parse(resized);
}

// Gives an empty string both when there is no model and when the model has no slug, so callers
// cannot tell the two apart.
std::string JEXShowViewModel::showSlug() const {
    return showModel_ ? showModel_->fields().slug.value_or("") : std::string();
}

std::vector<JEXCellRegistration> JEXShowViewModel::railClassCells() const {
    return {JEXCellRegistration{"JEXCardCollectionCell", JEXCardCollectionCell::reuseIdentifier,
                                [] { return ui::make<JEXCardCollectionCell>(); }}};
}

// The presence of the message decides, not its text, so an empty message still counts as
// unavailable. A page without a model counts as available and shows no message row.
bool JEXShowViewModel::isAvailableShow() const {
    return !showModel_ || !showModel_->fields().unavailableMessage;
}

std::optional<std::string> JEXShowViewModel::unavailableMessage() const {
    return showModel_ ? showModel_->fields().unavailableMessage : std::nullopt;
}

// Picks the list by section kind, then the item by index. Other section kinds, an unloaded list
// and an index without an item all end in nullopt, the same result as an item that has no play
// link.
std::optional<JEXLink> JEXShowViewModel::videoLink(std::int64_t index, const JEXShowSectionType& sectionType) const {
    const std::vector<JEXShowVideoItemViewModel>* list = nullptr;
    if (sectionType.kind() == JEXShowSectionType::Kind::seriesContainer) {
        list = series(sectionType.seriesType());
    } else if (sectionType.kind() == JEXShowSectionType::Kind::featureExtras && featureExtrasModels_) {
        list = &*featureExtrasModels_;
    }
    const auto* item = list ? showvm::at(*list, index) : nullptr;
    return item ? item->playLink() : std::nullopt;
}

// The index serves twice: it selects the card and is recorded in the referrer as the card's
// position. It must therefore be the position in the filtered rail.
std::optional<JEXLink> JEXShowViewModel::moreLikeThisLink(std::int64_t index) const {
    const auto* item = moreLikeThisViewModels_ ? showvm::at(*moreLikeThisViewModels_, index) : nullptr;
    if (!item) return std::nullopt;
    return item->linkWithLinkReferrer(index, showSlug());
}

// Returns a pointer into seriesViewModels_, owned by this object and valid until the next
// updateDisplayedSeries. It uses find and not the subscript operator, which would insert a missing
// key and cannot be called on a const map.
const std::vector<JEXShowVideoItemViewModel>* JEXShowViewModel::series(std::optional<SeriesType> type) const {
    if (!type) return nullptr;
    const auto it = seriesViewModels_.find(*type);
    return it == seriesViewModels_.end() ? nullptr : &it->second;
}

// MARK: The summary query: texts, badges, phrases, the spoken title and the row of TV buttons, derived at every
// read

namespace {

// The separator goes before each part except the first, so an empty list gives an empty string and
// a single part comes back unchanged.
std::string showSummaryJoined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

bool showSummaryIsFeature(const std::optional<restkit::Show>& show) {
    return show && show->fields().subtype == restkit::OrvioSubtype::Feature;
}

}  // namespace

// Collects everything from current state on each call and caches nothing, so a caller must ask
// again after an update to see new values.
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
    // Participants are read by position: entry 0 is the host or director and entry 1 is the cast.
    // An entry lacking its title or list leaves its field unset, and the other entry does not move
    // into its place.
    if (const auto* entry = showModel_ ? showvm::at(showModel_->fields().participants, 0) : nullptr;
        entry && entry->title && entry->list) {
        summary.hostDirector = HostDirector{*entry->title, *entry->list};
    }
    if (const auto* entry = showModel_ ? showvm::at(showModel_->fields().participants, 1) : nullptr;
        entry && entry->title && entry->list) {
        summary.cast = Cast{*entry->title, *entry->list};
    }
    // The show's own broadcast information wins over the highlight video's availability. The video
    // is consulted only when the show has none.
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

std::vector<std::string> JEXShowViewModel::contextualPhrases() const {
    if (!showModel_ || !showModel_->fields().phrases) return {};
    const auto& p = *showModel_->fields().phrases;
    std::vector<std::string> all;
    // The order of this list is a priority order, since the result is cut to the first three. With
    // two channel phrases and three genre phrases, the result is both channel phrases and the
    // first genre phrase.
    for (const auto* list : {&p.channel, &p.genre, &p.subGenre, &p.theme, &p.mood, &p.audience, &p.need, &p.other}) {
        if (*list) all.insert(all.end(), (*list)->begin(), (*list)->end());
    }
    // The size test matters because resize would otherwise pad a shorter list with empty strings.
    if (all.size() > 3) all.resize(3);
    return all;
}

std::optional<IconItem> JEXShowViewModel::closedCaption() const {
    if (!showSummaryIsFeature(showModel_) || !showModel_->fields().captionsAvailable) return std::nullopt;
    return IconItem{"Rating_Closed_Captions", std::string("closed captions available")};
}

// Needs a feature with a code that classificationTypeFromRaw recognises. An unrecognised code
// hides the badge entirely, so a raw code is not shown without its spoken text.
std::optional<JEXShowViewModel::Classification> JEXShowViewModel::classification() const {
    if (!showSummaryIsFeature(showModel_) || !showModel_->fields().classification) return std::nullopt;
    const auto& code = *showModel_->fields().classification;
    const auto type = classificationTypeFromRaw(code);
    if (!type) return std::nullopt;
    return Classification{code, std::string(accessibilityText(*type))};
}

// An empty series list is what marks a movie here, unlike closedCaption and classification, which
// test the subtype. The advice comes from the model's highlight video, so one set through
// updateHighlightVideo does not affect it.
std::optional<std::string> JEXShowViewModel::movieClassificationAdvice() const {
    if (!showModel_ || !showModel_->fields().seriesList.empty()) return std::nullopt;
    const auto& highlight = showModel_->fields().highlightVideo;
    return highlight ? highlight->fields().classificationAdvice : std::nullopt;
}

// The single place where the override from updateHighlightVideo takes precedence over the model's
// video. The play button, the unavailable text and the availability fallback go through it, so
// they agree on the video.
std::optional<restkit::Video> JEXShowViewModel::highlightVideo() const {
    if (displayedHighlightVideo_) return displayedHighlightVideo_;
    return showModel_ ? showModel_->fields().highlightVideo : std::nullopt;
}

std::optional<std::string> JEXShowViewModel::videoUnavailableText() const {
    const auto video = highlightVideo();
    return video ? video->fields().unavailableMessage : std::nullopt;
}

// Groups are joined by a spaced full stop and items inside a group by commas. A title "Harbour"
// with status "New" and phrases Drama and Crime gives "Harbour, New . Genre: Drama, Crime",
// followed by captions, rating and advice where present.
std::optional<std::string> JEXShowViewModel::showAccessibilityTitle() const {
    const auto title = showTitle();
    if (!title) return std::nullopt;
    std::vector<std::string> parts;
    std::string partA = *title;
    // Dereferencing showModel_ without a check is valid here because showTitle() returns a title
    // only when the model exists.
    if (showModel_->fields().status) partA += ", " + showModel_->fields().status->title;
    parts.push_back(std::move(partA));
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

std::optional<JEXLink> JEXShowViewModel::videoPlayLink() const {
    const auto video = highlightVideo();
    if (!video) return std::nullopt;
    const auto& houseNumber = video->fields().houseNumber;
    // The house number is the key for both progress lookups below, so a video without one gets no
    // play link.
    if (!houseNumber) return std::nullopt;
    // An unavailable message blocks playback even if the video is flagged as playable.
    if (!video->fields().playable || videoUnavailableText()) return std::nullopt;
    // The position stays empty when there is no provider, when the provider has no time for this
    // video, or when the video is finished.
    std::optional<std::uint64_t> position;
    if (progressProvider_) {
        position = progressProvider_->progressTime(houseNumber);
        // A finished video is offered from the start.
        if (progressProvider_->progressIsDone(houseNumber).value_or(false)) position.reset();
    }
    PlayLinkOptions options;
    options.imageResource = std::string("play_filled/vector");
    options.shouldResumePlay = false;
    options.progressSeconds = position;
    options.userInfo = linkReferrer_;
    return toPlayLink(*video, options);
}

// A selector is pointless with a single series, so the button needs at least two. Three series
// give the label "3 Series".
std::optional<JEXLink> JEXShowViewModel::seriesLink() const {
    if (!showModel_ || showModel_->fields().seriesList.size() <= 1) return std::nullopt;
    return JEXLink::withTitle(summaryPresentSeriesSelectorPath,
                              std::to_string(showModel_->fields().seriesList.size()) + " Series",
                              std::string("series/vector"));
}

// Both states lead to the same path, so the link itself does not say whether to add or remove.
// Only the label and icon differ, following isOnWatchlist_ at the time of the call.
JEXLink JEXShowViewModel::watchListLink() const {
    if (isOnWatchlist_) {
        return JEXLink::withTitle(summaryUpdateWatchlistPath, std::string("Remove from Watchlist"),
                                  std::string("playlist_add_tick/vector"));
    }
    return JEXLink::withTitle(summaryUpdateWatchlistPath, std::string("Add to Watchlist"),
                              std::string("playlist_add/vector"));
}

// The order of the pushes is the order of the buttons: play, series, watchlist. The first two can
// be absent, but the watchlist link is added without a condition, so a returned row holds at least
// one button.
std::optional<JEXShowViewModel::TvButtonLinks> JEXShowViewModel::tvButtonLinks() const {
    if (isEmpty()) return std::nullopt;
    TvButtonLinks item{{}, JEXShowTVButtonStyle::iconButton};
    if (auto play = videoPlayLink()) item.links.push_back(std::move(*play));
    if (auto seriesButton = seriesLink()) item.links.push_back(std::move(*seriesButton));
    item.links.push_back(watchListLink());
    return item;
}

// MARK: The episode and extras rails: their heading, size and count, their cards and the video information
// panel

namespace {

/// One episode or extra as a card: image, status, duration badge and progress, no labels.
class JEXVideoItemCardDS final : public JEXCardViewDataSource {
public:
    // The card keeps its own copy of the item model, so it stays valid after the rails are
    // rebuilt. It also means an existing card does not pick up later updates and has to be
    // requested again.
    explicit JEXVideoItemCardDS(JEXShowVideoItemViewModel vm) : viewModel(std::move(vm)) {}

    std::optional<std::string> imagePath() const override { return viewModel.keyartImageUrl(); }
    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    float preferredWidth() const override { return 0; }
    bool isVerticalLayout() const override { return true; }
    float verticalMargin() const override { return 0; }
    JEXRichMediaType richMediaOverlayType() const override {
        const auto& f = viewModel.model().fields();
        // Only these three subtypes carry the duration badge. Other videos get no overlay.
        if (f.subtype == restkit::OrvioSubtype::Episode || f.subtype == restkit::OrvioSubtype::Feature ||
            f.subtype == restkit::OrvioSubtype::Trailer) {
            return JEXRichMediaType::large(std::nullopt, f.displayDuration,
                                           "duration. " + f.displayDurationAccessible.value_or(""));
        }
        return JEXRichMediaType::none();
    }
    std::optional<JEXStatusTheme> statusItem() const override { return viewModel.statusTheme(); }
    std::optional<float> progressPercentage() const override { return viewModel.resumeProgress(); }
    // The order of the pushes is the reading order. Title and duration are present for each card,
    // while the other parts join only when they have a value, so no empty gaps are read between
    // separators.
    std::optional<std::string> preferredAccessibilityText() const override {
        std::vector<std::string> parts{viewModel.title()};
        if (auto cc = viewModel.closedCaption(); cc && cc->accessibilityText) parts.push_back(*cc->accessibilityText);
        if (auto rating = viewModel.classification(); rating && rating->accessibilityText) {
            parts.push_back(*rating->accessibilityText);
        }
        if (auto advice = viewModel.classificationAdvice()) parts.push_back(*advice);
        if (auto description = viewModel.descriptionText()) parts.push_back(*description);
        parts.push_back("duration " + viewModel.model().fields().displayDurationAccessible.value_or(""));
        if (auto progress = viewModel.progressAccessible()) parts.push_back(*progress);
        if (auto available = viewModel.broadcastAvailableText()) parts.push_back(*available);
        if (auto status = viewModel.statusTheme()) parts.push_back(status->title());
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) out += " , ";
            out += parts[i];
        }
        return out;
    }

    JEXShowVideoItemViewModel viewModel;
};

}  // namespace

// Without a type there is no heading and the count is 0. Extras have a fixed heading, while
// episodes prefer the displayed series' subtitle and use "Episodes" if it is missing.
JEXShowViewModel::Rail JEXShowViewModel::seriesRail(std::optional<SeriesType> type) const {
    std::optional<std::string> title;
    if (type == JEXShowSeriesType::extras) {
        title = "Extras";
    } else if (type) {
        title = displayedSeries_ && displayedSeries_->fields().displaySubtitle
                    ? displayedSeries_->fields().displaySubtitle
                    : std::string("Episodes");
    }
    // The episodes type stands in for both rails, because railItemSize looks at the section kind
    // and ignores the series type.
    const auto card = railItemSize(JEXShowSectionType::seriesContainer(JEXShowSeriesType::episodes));
    return Rail{.title = std::move(title),
                .titleSpacing = kRailTitleSpacing,
                .height = static_cast<float>(card.height) + 4.0f,
                .backgroundColor = orvioDarkCharcoal(),
                .count = seriesRowCount(type)};
}

int JEXShowViewModel::seriesRowCount(std::optional<SeriesType> type) const {
    const auto* list = series(type);
    return list ? static_cast<int>(list->size()) : 0;
}

// A null result means there is no card for that type and index, so callers must check it.
// Otherwise the new card copies the item and does not depend on this object's lists.
std::shared_ptr<const JEXCardViewDataSource> JEXShowViewModel::seriesVideoCardViewDataSource(
    std::optional<SeriesType> type, std::int64_t index) const {
    const auto* list = series(type);
    const auto* item = list ? showvm::at(*list, index) : nullptr;
    if (!item) return nullptr;
    return std::make_shared<const JEXVideoItemCardDS>(*item);
}

std::shared_ptr<const JEXCardViewDataSource> JEXShowViewModel::featureVideoCardViewDataSource(
    std::int64_t index) const {
    const auto* item = featureExtrasModels_ ? showvm::at(*featureExtrasModels_, index) : nullptr;
    if (!item) return nullptr;
    return std::make_shared<const JEXVideoItemCardDS>(*item);
}

// Resolves an index path in two steps, section first and row second. The returned pointer refers
// to an item in this object's lists, so use it before the next update. Sections without videos
// give null.
const JEXShowVideoItemViewModel* JEXShowViewModel::videoViewModel(std::optional<SeriesType> type,
                                                                  std::optional<ui::IndexPath> indexPath) const {
    if (!indexPath) return nullptr;
    const auto* section = showvm::at(sectionList_, indexPath->section);
    if (!section) return nullptr;
    switch (section->kind()) {
        case JEXShowSectionType::Kind::featureExtras:
            return featureExtrasModels_ ? showvm::at(*featureExtrasModels_, indexPath->row()) : nullptr;
        case JEXShowSectionType::Kind::seriesContainer: {
            // The type argument decides, not the section's own payload.
            const auto* list = series(type);
            return list ? showvm::at(*list, indexPath->row()) : nullptr;
        }
        default:
            return nullptr;
    }
}

// When no video is found the result is a default VideoInfo and not an error, so the panel simply
// has nothing to show.
JEXShowViewModel::VideoInfo JEXShowViewModel::videoInfo(std::optional<SeriesType> type,
                                                        std::optional<ui::IndexPath> indexPath) const {
    const auto* vm = videoViewModel(type, indexPath);
    if (!vm) return {};
    return VideoInfo{.title = vm->title(),
                     .description = vm->descriptionText(),
                     .availability = vm->broadcastAvailableText(),
                     .classification = vm->classification(),
                     .closedCaption = vm->closedCaption(),
                     .participants = vm->cast(),
                     .classificationAdvice = vm->classificationAdvice()};
}

// MARK: The more-like-this rail: heading, size, colour, cards and the rail's collection analytics context

namespace {

/// One related show as a card: image, title, a blank second line and the status tag.
class JEXMoreLikeThisCardDS final : public JEXCardViewDataSource {
public:
    // Holds a copy of the item for the same reason as the video card: replacing the rail must not
    // leave a card with a dangling reference.
    explicit JEXMoreLikeThisCardDS(JEXShowMoreItemViewModel vm) : viewModel(std::move(vm)) {}

    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    float preferredWidth() const override { return 0; }
    bool isVerticalLayout() const override { return true; }
    float verticalMargin() const override { return 0; }
    std::optional<float> preferredHeight() const override { return std::nullopt; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        if (!viewModel.link().title()) return std::nullopt;
        return TextStyleItem{*viewModel.link().title(), design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    // The text is a single space and not nullopt, so the card still receives a second text item,
    // in the same style as the title.
    std::optional<TextStyleItem> secondaryTextStyleItem() const override {
        return TextStyleItem{" ", design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    std::optional<JEXStatusTheme> statusItem() const override { return viewModel.status; }
    JEXRichMediaType richMediaOverlayType() const override { return JEXRichMediaType::none(); }
    std::optional<std::string> imagePath() const override { return viewModel.link().imageResource(); }
    // The full stop and space are added even without a status, so a card for "Harbour" with no
    // status reads "Harbour. ".
    std::optional<std::string> preferredAccessibilityText() const override {
        return viewModel.link().accessibilityText().value_or("") + ". " +
               (viewModel.status ? viewModel.status->title() : std::string());
    }

    JEXShowMoreItemViewModel viewModel;
};

}  // namespace

// The count comes from the filtered cards, not from relatedShows_, so it matches the indices that
// moreLikeThisCardViewDataSource and moreLikeThisLink accept.
JEXShowViewModel::Rail JEXShowViewModel::moreLikeThisRail() const {
    return Rail{.title = std::string(kMoreLikeThisTitle),
                .titleSpacing = kRailTitleSpacing,
                .height = static_cast<float>(railItemSize(JEXShowSectionType::moreLikeThis()).height) + 5.0f,
                .backgroundColor = ui::Color::rgb(43.0 / 255.0, 50.0 / 255.0, 55.0 / 255.0, 1.0),
                .count = moreLikeThisViewModels_ ? static_cast<int>(moreLikeThisViewModels_->size()) : 0};
}

std::shared_ptr<const JEXCardViewDataSource> JEXShowViewModel::moreLikeThisCardViewDataSource(
    std::int64_t index) const {
    const auto* item = moreLikeThisViewModels_ ? showvm::at(*moreLikeThisViewModels_, index) : nullptr;
    if (!item) return nullptr;
    return std::make_shared<const JEXMoreLikeThisCardDS>(*item);
}

// Describes the rail as a whole, using the same identifiers as linkWithLinkReferrer so that the
// two reports can be matched. Items come from relatedShows_, so shows that got no card are listed
// too.
analytics::CollectionEventContext JEXShowViewModel::collectionEventContext(
    std::int64_t collectionPosition, const std::optional<std::string>& showSlug) const {
    std::vector<analytics::CollectionItem> items;
    if (relatedShows_) {
        for (const auto& show : *relatedShows_) {
            const auto& showId = show.fields().showId;
            // A show without an id still adds an item, with an empty id, which keeps the item
            // order and count equal to relatedShows_.
            items.emplace_back(showId ? std::to_string(*showId) : std::string(), std::string(),
                               analytics::MediaType::Show, analytics::ContentSource::Orvio);
        }
    }
    return analytics::CollectionEventContext(analytics::ContentSource::Orvio, "more-like-this", "", "more-like-this",
                                             "More Like This", "orvio://show/" + showSlug.value_or(""),
                                             collectionPosition, std::move(items), std::nullopt, std::nullopt);
}

// MARK: How the show page describes itself to analytics

std::optional<std::string> JEXShowViewModel::path() const {
    // The result goes through dropLeadingSlash because canonicalUrl puts its own slash between
    // base and path. Callers that need the model's value untouched should use href().
    if (!showModel_ || !showModel_->fields().selfHref) return std::nullopt;
    return dropLeadingSlash(*showModel_->fields().selfHref);
}

std::optional<std::string> JEXShowViewModel::id() const {
    if (!showModel_ || !showModel_->fields().showId) return std::nullopt;
    return std::to_string(*showModel_->fields().showId);
}

std::optional<std::string> JEXShowViewModel::canonicalUrl() const {
    // Built on path(), so a missing model or missing selfHref gives no address at all, and not the
    // bare base address.
    const auto p = path();
    if (!p) return std::nullopt;
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *p;
}

std::optional<std::string> JEXShowViewModel::uri() const {
    // A missing path is handed on as nullopt, so uriFormat decides what that case returns.
    return uriFormat(AnalyticsURISchemeType::orvio, path());
}

std::optional<std::string> JEXShowViewModel::href() const {
    return showModel_ ? showModel_->fields().selfHref : std::nullopt;
}

}  // namespace orvio
