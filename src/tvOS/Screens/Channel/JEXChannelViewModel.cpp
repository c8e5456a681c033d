#include "tvOS/Screens/Channel/JEXChannelViewModel.h"

#include "foundation/Text.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Models/CollectionHelpers.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"

namespace orvio {

std::shared_ptr<JEXChannelViewModel> JEXChannelViewModel::make(Arguments a) {
    auto vm = std::shared_ptr<JEXChannelViewModel>(new JEXChannelViewModel());
    vm->model_ = std::move(a.model);
    vm->aggModel_ = aggregationModel(*vm->model_);
    vm->filterConfig_ = a.jexConfig ? std::move(a.jexConfig) : JEXConfig::shared();
    vm->nowNextUpdater_ = a.nowNextUpdater ? std::move(a.nowNextUpdater) : NowNextUpdater::shared();
    vm->shouldDisplayHeader_ = a.shouldDisplayHeader;
    vm->watchListModel_ = std::move(a.watchlist);
    vm->continueWatchingModel_ = std::move(a.recentlyViewed);
    vm->progress_ = std::move(a.progressValuesProvider);
    vm->recommendationsModel_ = std::move(a.recommendations);
    vm->recommendationModule_ = std::move(a.recommendationModule);
    vm->playlist_ = std::move(a.playlist);
    vm->isTabbarItem_ = a.isTabbarItem;
    if (!a.hasActiveProfile) {
        a.hasActiveProfile = [] { return SubprofilesManager::shared()->activeSubprofile().has_value(); };
    }
    vm->configureSection(a.hasActiveProfile);
    return vm;
}

const std::shared_ptr<JEXChannelViewModel>& JEXChannelViewModel::empty() {
    static const std::shared_ptr<JEXChannelViewModel> placeholder = [] {
        auto vm = std::shared_ptr<JEXChannelViewModel>(new JEXChannelViewModel());
        vm->filterConfig_ = JEXConfig::shared();
        vm->nowNextUpdater_ = NowNextUpdater::shared();
        return vm;
    }();
    return placeholder;
}

std::string JEXChannelViewModel::headerViewIdentifier() {
    return JEXFeatureRailHeaderView::reuseIdentifier;
}

void JEXChannelViewModel::configureSection(const std::function<bool()>& hasActiveProfile) {
    sections_.clear();
    if (!model_) return;
    const auto& page = *model_;
    sections_.push_back(JEXAggregationViewSectionType::header(
        page.featuredCollection, JEXCollectionAnalyticsContext::collection(page.featuredCollection.collectionId)));
    long long leading = 1;

    if (hasActiveProfile()) {
        const auto* progressModel = dynamic_cast<const JEXProgressValuesModel*>(progress_.get());
        if (continueWatchingModel_ && !continueWatchingModel_->items().empty() && progressModel) {
            leading = 2;
            sections_.push_back(JEXAggregationViewSectionType::railCollection(
                *continueWatchingModel_, JEXCollectionAnalyticsContext::collection(JEXConfig::continueWatchingRailID),
                progressModel->hasExpiredContent(JEXConfig::apiCollectionTruncationSize)));
        }
        if (watchListModel_ && !watchListModel_->items().empty()) {
            ++leading;
            sections_.push_back(JEXAggregationViewSectionType::railCollection(
                *watchListModel_, JEXCollectionAnalyticsContext::collection(std::string("watchlist")), false));
        }
    }

    auto collections = filteredCollections(page.collections, *filterConfig_);
    auto next = collections.begin();
    if (next != collections.end()) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *next, JEXCollectionAnalyticsContext::collection(next->collectionId), false));
        ++next;
    }
    if (recommendationsModel_ && !recommendationsModel_->items().empty()) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *recommendationsModel_, JEXCollectionAnalyticsContext::recommendation(recommendationModule_), false));
    }
    for (; next != collections.end(); ++next) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *next, JEXCollectionAnalyticsContext::collection(next->collectionId), false));
    }

    // The playlist rail goes `position` places after the user-data rails, never at or past the end.
    if (!playlist_ || !page.id) return;
    const auto configs = filterConfig_->playlistConfigs();
    if (!configs) return;
    const PlaylistConfig* entry = nullptr;
    for (const auto& c : *configs) {
        if (c.channelID == *page.id) {
            entry = &c;
            break;
        }
    }
    if (!entry || !supportedPlaylistChannelIDsFromRaw(*page.id)) return;
    const long long index = entry->position + leading;
    if (index < 0 || index >= static_cast<long long>(sections_.size())) return;
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index),
                     JEXAggregationViewSectionType::playlistCollection(
                         *playlist_, page.id, JEXCollectionAnalyticsContext::category(playlist_->id)));
}

std::optional<int> JEXChannelViewModel::findSectionIndex(
    const std::optional<restkit::MixedCollection>& collection) const {
    if (!collection) return std::nullopt;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const auto* rail = sections_[i].as<aggsection::RailCollection>();
        if (rail && rail->model.title == collection->title) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool JEXChannelViewModel::isRecentlyViewedRail(int section) const {
    const auto found = findSectionIndex(continueWatchingModel_);
    return found && *found == section;
}

std::optional<TextStyleItem> JEXChannelViewModel::titleItem() const {
    if (!model_) return std::nullopt;
    return TextStyleItem{model_->title, design::VELTextStyleName::headlineMedium, ui::Color::white()};
}

std::shared_ptr<const JEXConfig> JEXChannelViewModel::jexConfig() const {
    return JEXConfig::shared();
}

std::optional<std::string> JEXChannelViewModel::path() const {
    if (!model_) return std::nullopt;
    if (isTabbarItem_) return "home/" + model_->id.value_or("");
    if (!model_->selfHref) return std::nullopt;
    return dropLeadingSlash(*model_->selfHref);
}

std::optional<std::string> JEXChannelViewModel::id() const {
    return model_ ? model_->id : std::nullopt;
}

std::optional<std::string> JEXChannelViewModel::gTitle() const {
    auto item = titleItem();
    if (!item) return std::nullopt;
    return item->text;
}

std::optional<std::string> JEXChannelViewModel::href() const {
    return model_ ? model_->selfHref : std::nullopt;
}

std::optional<std::string> JEXChannelViewModel::screenType() const {
    auto p = path();
    if (!p) return std::nullopt;
    return foundation::text::capitalized(*p);
}

std::optional<std::string> JEXChannelViewModel::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, path());
}

std::optional<std::string> JEXChannelViewModel::canonicalUrl() const {
    auto p = path();
    if (!p) return std::nullopt;
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *p;
}

}  // namespace orvio
