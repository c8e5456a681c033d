/*
 * Answers a grid's questions about a fixed list of live items: how many there are, which cell to
 * use, and what link and card model belong to an index. Both per-card methods go through card(),
 * so a bad index or a null entry gives an empty result instead of a failed access. Now/next data
 * is looked up by house number when a card model is built, and nothing is cached between calls.
 * The analytics side is split in two: a screen context built once at construction, and a
 * collection context rebuilt from the list on request.
 */
#include "tvOS/Screens/WatchLive/JEXWatchLiveViewModel.h"

#include "foundation/Text.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"

namespace orvio {

// Sets the configuration even for the placeholder, because collectionContext() dereferences it
// without a check.
JEXWatchLiveViewModel::JEXWatchLiveViewModel() : jexConfig_(JEXConfig::shared()) {}

JEXWatchLiveViewModel::JEXWatchLiveViewModel(std::vector<Item> items, std::shared_ptr<const JEXConfig> jexConfig,
                                             std::shared_ptr<const JEXNowNextSource> nowNextUpdater)
    : jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      sections_(std::move(items)),
      nowNextUpdater_(std::move(nowNextUpdater)),
      analyticsContext_(watchLiveContext()) {}

const std::shared_ptr<const JEXWatchLiveViewModel>& JEXWatchLiveViewModel::empty() {
    // The constructor is private, so std::make_shared could not call it. The one static instance
    // also lets callers recognise the placeholder by comparing pointers.
    static const std::shared_ptr<const JEXWatchLiveViewModel> placeholder(new JEXWatchLiveViewModel());
    return placeholder;
}

std::shared_ptr<const JEXCollectionGridAnalyticsContext> JEXWatchLiveViewModel::watchLiveContext() {
    const std::string path = kPath;
    return std::make_shared<const JEXCollectionGridAnalyticsContext>(
        JEXConfig::shared(), path, std::string(kTitle), std::string(JEXConfig::analyticsBaseUri) + "/" + path,
        JEXCollectionGridAnalyticsContext::generateURI(AnalyticsURISchemeType::app, path),
        foundation::text::capitalized(path), std::string("collection"));
}

std::vector<JEXWatchLiveViewModel::CellClass> JEXWatchLiveViewModel::classCells() const {
    // The id must equal what cellReuseIdentifier() returns, so that the registered cell and the
    // requested one match.
    return {{[] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXLiveCardCell>()); },
             JEXLiveCardCell::reuseIdentifier()}};
}

std::string JEXWatchLiveViewModel::cellReuseIdentifier() const {
    return JEXLiveCardCell::reuseIdentifier();
}

const JEXWatchLiveViewModel::Item* JEXWatchLiveViewModel::card(int index) const {
    if (index < 0 || index >= numberOfItems()) return nullptr;
    const auto* item = &sections_[static_cast<std::size_t>(index)];
    // An entry can itself be a null pointer. It still counts in numberOfItems() but behaves like
    // an index out of range.
    return *item ? item : nullptr;
}

std::optional<JEXLink> JEXWatchLiveViewModel::cardLink(int index) const {
    const auto* item = card(index);
    if (!item) return std::nullopt;
    auto href = (*item)->deeplinkHref();
    if (!href || href->empty()) return std::nullopt;
    // The index goes in as the item's position and the later 0 as the list's, so card 3 reports
    // item position 3 in list 0.
    analytics::LinkReferrer referrer(analytics::MediaType::Collection, kPath, analytics::ContentSource::Orvio, index,
                                     kTitle, std::string(kPath), std::string(kModuleContext), std::nullopt,
                                     std::nullopt, 0, std::nullopt);
    return JEXLink::withUserInfo(*href, std::move(referrer));
}

std::shared_ptr<JEXLiveCardViewModel> JEXWatchLiveViewModel::cardDataSource(int index) const {
    const auto* item = card(index);
    if (!item) return nullptr;
    auto houseNumber = (*item)->houseNumber();
    // The house number is the key for now/next, so a card without one gets no model, though
    // cardLink() may still return its link.
    if (!houseNumber) return nullptr;
    JEXAggregationDataSource::Arguments arguments;
    arguments.model = *item;
    arguments.jexConfig = JEXConfig::shared();
    auto dataSource = JEXAggregationDataSource::make(std::move(arguments));
    std::optional<restkit::NowNext> snapshot;
    std::optional<NowNextPublisher> updates;
    // Without a source both stay empty and the card is still made. With one, the snapshot fills
    // the card at once and the publisher carries later changes.
    if (nowNextUpdater_) {
        snapshot = nowNextUpdater_->nowNextData(*houseNumber);
        updates = nowNextUpdater_->nowNextPublisher();
    }
    return JEXLiveCardViewModel::make(*dataSource, std::move(snapshot), std::move(updates),
                                      std::make_shared<JEXLiveCardDateFormatter>(), JEXConfig::shared());
}

analytics::CollectionEventContext JEXWatchLiveViewModel::collectionContext() const {
    std::vector<analytics::CollectionItem> items;
    // The list is reduced to pairs of content id and media type, so items is not indexed like
    // sections_ if an entry yields no pair.
    for (const auto& [contentId, mediaType] : asContentIdMediaType(sections_)) {
        items.emplace_back(contentId, std::nullopt, mediaType, analytics::ContentSource::Orvio);
    }
    return analytics::CollectionEventContext(analytics::ContentSource::Orvio, jexConfig_->watchliveCollectionID(), "",
                                             kPath, kTitle, kModuleContext, 0, std::move(items), std::nullopt,
                                             std::nullopt);
}

}  // namespace orvio
