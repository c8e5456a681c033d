#include "tvOS/Screens/Channel/JEXChannelViewModel.h"

#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"

namespace orvio {

JEXChannelViewModel::JEXChannelViewModel(std::optional<restkit::Category> model,
                                         std::shared_ptr<const JEXConfigProvider> jexConfig,
                                         std::shared_ptr<NowNextUpdater> nowNextUpdater)
    : JEXCataloguePageViewModel(std::move(model), std::move(jexConfig), std::move(nowNextUpdater)) {}

std::shared_ptr<JEXChannelViewModel> JEXChannelViewModel::make(Arguments a) {
    auto vm = std::shared_ptr<JEXChannelViewModel>(
        new JEXChannelViewModel(std::move(a.model), std::move(a.jexConfig), std::move(a.nowNextUpdater)));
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
    static const std::shared_ptr<JEXChannelViewModel> placeholder(
        new JEXChannelViewModel(std::nullopt, nullptr, nullptr));
    return placeholder;
}

std::string JEXChannelViewModel::headerViewIdentifier() {
    return JEXFeatureRailHeaderView::reuseIdentifier;
}

void JEXChannelViewModel::configureSection(const std::function<bool()>& hasActiveProfile) {
    sections_.clear();
    if (!page_) return;
    const auto& page = *page_;
    appendHeader();
    // The user-data rails only while a profile is active.
    const long long leading = 1 + (hasActiveProfile() ? appendUserDataRails() : 0);
    appendCatalogueRails(recommendationModule_);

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
    // The remote position is any 64-bit number: compare it with the bounds before adding, which cannot overflow.
    const long long count = static_cast<long long>(sections_.size());
    if (entry->position < -leading || entry->position >= count - leading) return;
    const long long index = entry->position + leading;
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index),
                     JEXAggregationViewSectionType::playlistCollection(
                         *playlist_, page.id, JEXCollectionAnalyticsContext::category(playlist_->id)));
}

std::optional<std::string> JEXChannelViewModel::path() const {
    if (page_ && isTabbarItem_) return "home/" + page_->id.value_or("");
    return JEXCataloguePageViewModel::path();
}

}  // namespace orvio
