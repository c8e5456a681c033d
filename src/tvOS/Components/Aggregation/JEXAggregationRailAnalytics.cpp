// Rail analytics of the aggregation model interface: the collection-shown context of a rail and the referrer of a
// card selection. Both need the screen's `uri`, so only adopters that are `AnalyticsGTM` get answers.
#include "foundation/Text.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

namespace orvio {
namespace {

using analytics::ContentSource;
using analytics::MediaType;

// What a collection or recommendation rail reports, before it is turned into an event or a referrer.
struct RailAnalyticsIdentity {
    ContentSource contentSource;
    std::string contentId;
    std::string variantId;
    // Required for a report: a context that gives no module id produces no identity at all.
    std::string moduleId;
    // Also serves as the title returned beside the collection event context.
    std::string moduleLabel;
    // Borrowed from the section's analytics context, as `collection` below is from the section, so
    // an identity must not outlive the provider's section list. It is null for plain collection
    // rails, and callers use that to decide whether recipe ids apply.
    const restkit::RecommendationModuleV3* module;  ///< recommendation rails only
    const restkit::MixedCollection* collection;
};

// Gathers every precondition in one place. A returned identity proves that `gtm` is not null and
// has a uri, which is why the callers dereference both without checking again.
std::optional<RailAnalyticsIdentity> railAnalyticsIdentity(const JEXAggregationViewSectionType* section,
                                                           const AnalyticsGTM* gtm) {
    if (!section || !gtm || !gtm->uri()) return std::nullopt;
    const auto pair = section->asCollectionAndAnalyticsContext();
    // The pair points at a context that may itself be empty, hence the test of the pointed-to
    // value here and the double dereference below.
    if (!pair || !*pair->analyticsContext) return std::nullopt;
    const auto& context = **pair->analyticsContext;
    const auto moduleId = context.asModuleId();
    if (!moduleId) return std::nullopt;
    // The id comes from the context and the label from the rail's collection. A context without an
    // id does not stop the report, unlike one without a module id.
    if (const auto* collection = context.asCollection()) {
        return RailAnalyticsIdentity{
            ContentSource::Orvio, collection->id.value_or(""), "", *moduleId, pair->collection->title, nullptr,
            pair->collection};
    }
    // Id, variant and label describe the recommendation module, while the cards still come from
    // the rail's collection.
    if (const auto* recommendation = context.asRecommendation()) {
        const auto& module = *recommendation->module;  // present: it gave the module id
        return RailAnalyticsIdentity{ContentSource::Recommendation,
                                     module.moduleid,
                                     module.variantid,
                                     *moduleId,
                                     module.label,
                                     &module,
                                     pair->collection};
    }
    return std::nullopt;  // a category context on a collection rail reports nothing
}

// The counterpart for playlist sections, whose content is a category. `category` is borrowed from
// the section and has an id whenever `playlistAnalyticsIdentity` returns one of these.
struct PlaylistAnalyticsIdentity {
    const restkit::Category* category;
    std::string moduleId;
};

// Applies the same uri and module id conditions as the rail version and also insists on a category
// id, so callers can dereference `category->id` directly.
std::optional<PlaylistAnalyticsIdentity> playlistAnalyticsIdentity(const JEXAggregationViewSectionType* section,
                                                                   const AnalyticsGTM* gtm) {
    if (!section || !gtm || !gtm->uri()) return std::nullopt;
    const auto pair = section->asCategoryAndAnalyticsContext();
    if (!pair || !pair->category->id || !*pair->analyticsContext) return std::nullopt;
    const auto moduleId = (*pair->analyticsContext)->asModuleId();
    if (!moduleId) return std::nullopt;
    return PlaylistAnalyticsIdentity{pair->category, *moduleId};
}

// Asked for again with each event instead of being stored, so an event carries the consent the
// manager reports at that moment.
analytics::UserConsent railAnalyticsConsent() {
    return SubprofilesManager::shared()->userConsent();
}

}  // namespace

std::optional<JEXCollectionEventContextAndTitle> JEXAggregationViewModelProvider::collectionEventContext(
    int section) const {
    const auto* gtm = analyticsDescription();
    const auto* type = foundation::text::safe(sections(), section);
    const auto identity = railAnalyticsIdentity(type, gtm);
    // Taken whenever the rail identity is missing, whatever the reason. The playlist path makes
    // its own checks, so an absent uri or an index outside the list still ends in no context.
    if (!identity) return playlistEventContext(section);
    std::vector<analytics::CollectionItem> items;
    const auto pairs = asContentIdMediaType(identity->collection->items());
    // Cards and recommendations are matched by position alone, so the two lists have to run in the
    // same order. With three cards and two recommendations, the third card is reported with an
    // empty recipe id.
    for (std::size_t n = 0; n < pairs.size(); ++n) {
        std::string recipeId;
        if (identity->module && n < identity->module->recommendations.size()) {
            recipeId = identity->module->recommendations[n].recipeid;
        }
        // The source of a card is the catalogue even on a recommendation rail; only the
        // surrounding context carries the recommendation source.
        items.emplace_back(pairs[n].first, recipeId, pairs[n].second, ContentSource::Orvio);
    }
    analytics::CollectionEventContext context(identity->contentSource, identity->contentId, identity->variantId,
                                              identity->moduleId, identity->moduleLabel, *gtm->uri(), section,
                                              std::move(items), std::nullopt, std::nullopt, railAnalyticsConsent());
    return JEXCollectionEventContextAndTitle{std::move(context), identity->moduleLabel};
}

std::optional<JEXCollectionEventContextAndTitle> JEXAggregationViewModelProvider::playlistEventContext(
    int section) const {
    const auto* gtm = analyticsDescription();
    const auto identity = playlistAnalyticsIdentity(foundation::text::safe(sections(), section), gtm);
    if (!identity) return std::nullopt;
    std::vector<analytics::CollectionItem> items;
    for (const auto& playlist : identity->category->collections) {
        // Playlists without a collection id are left out of the report, though `railItems` still
        // passes them on as cards. Four playlists of which one has no id give four cards and three
        // reported items.
        if (!playlist.collectionId) continue;
        items.emplace_back(*playlist.collectionId, std::string(), MediaType::Collection, ContentSource::Orvio);
    }
    analytics::CollectionEventContext context(ContentSource::Orvio, *identity->category->id, "", identity->moduleId,
                                              identity->category->title, *gtm->uri(), section, std::move(items),
                                              std::nullopt, std::nullopt, railAnalyticsConsent());
    return JEXCollectionEventContextAndTitle{std::move(context), identity->category->title};
}

// Describes the rail the selection came from; the chosen card is identified by `itemIndex` and, on
// recommendation rails, by its recipe id.
std::optional<analytics::LinkReferrer> JEXAggregationViewModelProvider::linkReferrer(int section, int itemIndex) const {
    const auto* gtm = analyticsDescription();
    const auto identity = railAnalyticsIdentity(foundation::text::safe(sections(), section), gtm);
    if (!identity) return linkReferrerForPlaylist(section, itemIndex);
    // Has three outcomes: an empty string on a plain collection rail, the recommendation's own id
    // when `itemIndex` has one, and no value when a recommendation rail has none at that index.
    // The event context differs in the last case, where it reports an empty string.
    std::optional<std::string> recipeId = std::string();
    if (identity->module) {
        const auto* recommendation = foundation::text::safe(identity->module->recommendations, itemIndex);
        recipeId = recommendation ? std::optional<std::string>(recommendation->recipeid) : std::nullopt;
    }
    return analytics::LinkReferrer(MediaType::Collection, identity->contentId, identity->contentSource, itemIndex,
                                   identity->moduleLabel, identity->moduleId, gtm->uri(), recipeId, identity->variantId,
                                   section, std::nullopt);
}

// Passes `itemIndex` on as given, without comparing it with the number of playlists in the
// category.
std::optional<analytics::LinkReferrer> JEXAggregationViewModelProvider::linkReferrerForPlaylist(int section,
                                                                                                int itemIndex) const {
    const auto* gtm = analyticsDescription();
    const auto identity = playlistAnalyticsIdentity(foundation::text::safe(sections(), section), gtm);
    if (!identity) return std::nullopt;
    return analytics::LinkReferrer(MediaType::Collection, *identity->category->id, ContentSource::Orvio, itemIndex,
                                   identity->category->title, identity->moduleId, gtm->uri(), std::string(),
                                   std::string(), section, std::nullopt);
}

}  // namespace orvio
