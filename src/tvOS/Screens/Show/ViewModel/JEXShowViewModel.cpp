#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"

#include <algorithm>

#include "core/RawTable.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModelSupport.h"

namespace orvio {

JEXLink JEXShowMoreItemViewModel::linkWithLinkReferrer(std::int64_t indexPath,
                                                       const std::optional<std::string>& showSlug) const {
    analytics::LinkReferrer referrer(analytics::MediaType::Collection, "more-like-this",
                                     analytics::ContentSource::Orvio, indexPath, "More Like This",
                                     std::string("more-like-this"), "orvio://show/" + showSlug.value_or(""),
                                     std::nullopt, std::nullopt, 0, std::nullopt);
    return JEXLink(link_.path(), link_.imageResource(), link_.title(), link_.title(), std::move(referrer));
}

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
    if (showModel_ && showModel_->fields().theme) {
        theme_ = toJEXBrandTheme(core::toRaw(*showModel_->fields().theme));
    }
    updateDisplayedSeries(showModel_ ? showModel_->fields().selectedSeries : std::nullopt);
    updateDisplayedFeatureExtras();
}

const std::shared_ptr<JEXShowViewModel>& JEXShowViewModel::empty() {
    static const std::shared_ptr<JEXShowViewModel> placeholder = std::make_shared<JEXShowViewModel>(std::nullopt);
    return placeholder;
}

std::vector<JEXShowVideoItemViewModel> JEXShowViewModel::itemModels(const std::vector<restkit::Video>& videos) const {
    std::vector<JEXShowVideoItemViewModel> items;
    items.reserve(videos.size());
    // Item models read the shared configuration, not the page's.
    for (const auto& video : videos) items.emplace_back(video, progressProvider_, JEXConfig::shared(), linkReferrer_);
    return items;
}

void JEXShowViewModel::updateDisplayedSeries(const std::optional<restkit::Series>& series) {
    seriesViewModels_.clear();
    if (!series) return;
    displayedSeries_ = series;
    seriesViewModels_[JEXShowSeriesType::episodes] = itemModels(series->fields().episodes);
    seriesViewModels_[JEXShowSeriesType::extras] = itemModels(series->fields().extras);
}

void JEXShowViewModel::updateDisplayedFeatureExtras() {
    if (!showModel_ || showModel_->fields().videoExtras.empty()) return;
    featureExtrasModels_ = itemModels(showModel_->fields().videoExtras);
}

void JEXShowViewModel::updateHighlightVideo(std::optional<restkit::Video> highlightVideo) {
    displayedHighlightVideo_ = std::move(highlightVideo);
}

void JEXShowViewModel::updateProgressProvider(std::shared_ptr<const ProgressValuesProvider> progressProvider) {
    progressProvider_ = std::move(progressProvider);
    const auto series = displayedSeries_;
    updateDisplayedSeries(series);
}

void JEXShowViewModel::updateMoreLikeThis(const std::optional<std::vector<restkit::Show>>& relatedShows) {
    if (!relatedShows) return;
    relatedShows_ = relatedShows;
    std::vector<JEXShowMoreItemViewModel> items;
    for (const auto& show : *relatedShows) {
        const auto& f = show.fields();
        if (!f.selfHref || !f.thumbnail || !f.title) continue;
        const auto image =
            resizedImagePath(*f.thumbnail, static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth),
                             /*multiplyByScreenScale=*/false);
        std::optional<JEXStatusTheme> status;
        if (f.status) status = JEXStatusTheme::from(core::toRaw(f.status->theme), f.status->title, std::nullopt);
        items.emplace_back(JEXLink(*f.selfHref, image, f.title, f.title, {}), std::move(status));
    }
    moreLikeThisViewModels_ = std::move(items);
}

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

ui::Size JEXShowViewModel::railItemSize(const JEXShowSectionType& section) const {
    const auto size = section.kind() == JEXShowSectionType::Kind::moreLikeThis ? JEXConfig::railCardStandardSize
                                                                               : JEXConfig::railCardStandardNoLabelSize;
    return {size.width, size.height};
}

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
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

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

std::string JEXShowViewModel::showSlug() const {
    return showModel_ ? showModel_->fields().slug.value_or("") : std::string();
}

std::vector<JEXCellRegistration> JEXShowViewModel::railClassCells() const {
    return {JEXCellRegistration{"JEXCardCollectionCell", JEXCardCollectionCell::reuseIdentifier,
                                [] { return ui::make<JEXCardCollectionCell>(); }}};
}

bool JEXShowViewModel::isAvailableShow() const {
    return !showModel_ || !showModel_->fields().unavailableMessage;
}

std::optional<std::string> JEXShowViewModel::unavailableMessage() const {
    return showModel_ ? showModel_->fields().unavailableMessage : std::nullopt;
}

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

std::optional<JEXLink> JEXShowViewModel::moreLikeThisLink(std::int64_t index) const {
    const auto* item = moreLikeThisViewModels_ ? showvm::at(*moreLikeThisViewModels_, index) : nullptr;
    if (!item) return std::nullopt;
    return item->linkWithLinkReferrer(index, showSlug());
}

const std::vector<JEXShowVideoItemViewModel>* JEXShowViewModel::series(std::optional<SeriesType> type) const {
    if (!type) return nullptr;
    const auto it = seriesViewModels_.find(*type);
    return it == seriesViewModels_.end() ? nullptr : &it->second;
}

}  // namespace orvio
