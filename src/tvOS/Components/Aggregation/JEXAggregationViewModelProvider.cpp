// Requirements' defaults and the section layout.
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

#include "foundation/Text.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "tvOS/Components/Aggregation/JEXDummyCell.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "ui/toolkit/Object.h"

namespace orvio {

std::optional<std::string> JEXAggregationViewModelProvider::preferredRailTitleText(int) const {
    return std::nullopt;
}

bool JEXAggregationViewModelProvider::shouldCardsDisplayProgress(int) const {
    return false;
}

bool JEXAggregationViewModelProvider::shouldCardsIncludeResumeTime(int) const {
    return false;
}

std::shared_ptr<const JEXConfig> JEXAggregationViewModelProvider::jexConfig() const {
    return JEXConfig::shared();
}

std::shared_ptr<const JEXScreenTypeResolver> JEXAggregationViewModelProvider::screenTypeResolver() const {
    // The resolver keeps no state and reads the shared configuration at each call.
    static const auto resolver = std::make_shared<const JEXScreenTypeResolver>();
    return resolver;
}

const AnalyticsGTM* JEXAggregationViewModelProvider::analyticsDescription() const {
    return dynamic_cast<const AnalyticsGTM*>(this);
}

std::optional<JEXAggregationViewModelProvider::SectionAndModel> JEXAggregationViewModelProvider::sectionAndModel(
    int section) const {
    const auto* type = foundation::text::safe(sections(), section);
    if (!type) return std::nullopt;
    return SectionAndModel{type, type->asMixedCollection(), type->asCategory()};
}

bool JEXAggregationViewModelProvider::isHeaderLogoSection(int section) const {
    const auto* type = foundation::text::safe(sections(), section);
    return type && type->isHeader();
}

std::optional<std::string> JEXAggregationViewModelProvider::mainCellReuseIdentifier(int mainSection) const {
    const auto* type = foundation::text::safe(sections(), mainSection);
    if (!type || type->isHeader()) return std::nullopt;
    if (type->isFeatured()) return mainCVCarouselId();
    return mainCVRailId();
}

bool JEXAggregationViewModelProvider::needExtraPadding(int section) const {
    const auto found = sectionAndModel(section);
    return found && found->model && isPortraitTitled(*found->model);
}

std::string JEXAggregationViewModelProvider::mainCVRailId() {
    return std::string(JEXCollectionRailCell::reuseIdentifier) + "_Rail";
}

std::string JEXAggregationViewModelProvider::mainCVCarouselId() {
    return std::string(JEXCollectionRailCell::reuseIdentifier) + "_Carousel";
}

std::vector<JEXCellRegistration> JEXAggregationViewModelProvider::mainCollectionViewCells() const {
    const auto railCell = [] { return ui::make<JEXCollectionRailCell>(); };
    return {{"JEXCollectionRailCell", mainCVRailId(), railCell},
            {"JEXCollectionRailCell", mainCVCarouselId(), railCell}};
}

std::vector<JEXCellRegistration> JEXAggregationViewModelProvider::railClassCells() const {
    return {
        {"JEXRingCell", JEXConfig::viewAllCellId, [] { return ui::make<JEXRingCell>(); }},
        {"JEXCardCollectionCell", JEXCardCollectionCell::reuseIdentifier,
         [] { return ui::make<JEXCardCollectionCell>(); }},
        {"JEXCarouselCardCell", JEXCarouselCardCell::reuseIdentifier(), [] { return ui::make<JEXCarouselCardCell>(); }},
        {"JEXPosterCardCell", JEXPosterCardCell::reuseIdentifier(), [] { return ui::make<JEXPosterCardCell>(); }},
        {"JEXPlaylistCardCell", JEXPlaylistCardCell::reuseIdentifier(), [] { return ui::make<JEXPlaylistCardCell>(); }},
        {"JEXLiveCardCell", JEXLiveCardCell::reuseIdentifier(), [] { return ui::make<JEXLiveCardCell>(); }},
        {"JEXDummyCell", JEXDummyCell::reuseIdentifier, [] { return ui::make<JEXDummyCell>(); }},
    };
}

std::set<int> JEXAggregationViewModelProvider::indexPathForKolvoContents() const {
    std::set<int> result;
    const auto watchLive = jexConfig()->watchliveCollectionID();
    const auto& all = sections();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* rail = all[i].as<aggsection::RailCollection>();
        if (!rail) continue;
        const bool isWatchLive = rail->model.collectionId && *rail->model.collectionId == watchLive;
        bool isUserData = false;
        if (rail->analyticsContext) {
            if (const auto* c = rail->analyticsContext->asCollection(); c && c->id) {
                isUserData = *c->id == JEXConfig::continueWatchingRailID || *c->id == JEXConfig::watchlistRailID;
            }
        }
        if (isWatchLive || isUserData) result.insert(static_cast<int>(i));
    }
    return result;
}

}  // namespace orvio
