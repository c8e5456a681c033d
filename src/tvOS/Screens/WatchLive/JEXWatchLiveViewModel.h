#pragma once
// The display model of the Watch Live grid: the live channels in display order, each card a live card fed with its
// channel's now/next (the latest known value, then the poller's stream), each link carrying the Watch Live link
// referrer with the card's position, the screen's analytics context and the collection-shown context of the grid.
// Immutable; `empty()` is the placeholder (no cards, no now/next source, no analytics context). Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardViewModel.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Components/CollectionGrid/JEXCollectionGridAnalyticsContext.h"
#include "tvOS/Components/NowNext/JEXNowNextSource.h"
#include "ui/toolkit/CollectionView.h"

namespace orvio {

class JEXWatchLiveViewModel : public JEXThemeable {
public:
    using Item = restkit::MixedCollection::Item;
    static constexpr const char* kPath = "watchlive";
    static constexpr const char* kTitle = "Watch Live";
    static constexpr const char* kModuleContext = "orvio://screen/watchlive";

    struct CellClass {
        ui::CollectionView::CellFactory cellType;
        std::string id;
    };

    /// A null configuration takes the shared one; the now/next source is the poller whose data the cards show.
    JEXWatchLiveViewModel(std::vector<Item> items, std::shared_ptr<const JEXConfig> jexConfig,
                          std::shared_ptr<const JEXNowNextSource> nowNextUpdater);

    static const std::shared_ptr<const JEXWatchLiveViewModel>& empty();
    /// The Watch Live screen's analytics context.
    static std::shared_ptr<const JEXCollectionGridAnalyticsContext> watchLiveContext();

    const std::shared_ptr<const AnalyticsGTM>& analyticsContext() const { return analyticsContext_; }
    int numberOfItems() const { return static_cast<int>(sections_.size()); }
    std::vector<CellClass> classCells() const;
    std::string cellReuseIdentifier() const;
    /// 777 × 276 whatever the configuration says.
    ui::Size cellItemSize() const { return {777, 276}; }
    double cellItemSpacing() const { return JEXConfig::cardStandardSpacing; }
    /// The card's link with the Watch Live referrer at its position; none out of range or without a link path.
    std::optional<JEXLink> cardLink(int index) const;
    /// A new live card model; none out of range or for a card without a house number.
    std::shared_ptr<JEXLiveCardViewModel> cardDataSource(int index) const;
    /// The grid as a shown collection: the cards that describe themselves, in order.
    analytics::CollectionEventContext collectionContext() const;

private:
    JEXWatchLiveViewModel();
    const Item* card(int index) const;

    std::shared_ptr<const JEXConfig> jexConfig_;
    std::vector<Item> sections_;
    std::shared_ptr<const JEXNowNextSource> nowNextUpdater_;
    std::shared_ptr<const AnalyticsGTM> analyticsContext_;
};

}  // namespace orvio
