/*
 * Converts the analytics package's own event types into the tracker's structs, field by field. The
 * small switch functions turn content sources and content types into numeric codes, and the struct
 * builders call them while copying identifiers, labels and positions across. No state is kept
 * between calls, so the builders can run in any order. Changing a code in one switch changes the
 * output of each builder that uses it.
 */
#include "analytics/SnowPlow/SnowplowConversions.h"

#include <variant>

namespace analytics {

// Codes follow neither the order of the cases nor a gapless sequence: Youtube follows Mardo's 5
// with 7, and App is 15 while Search is 16. Choose a new code by checking the values in use, not
// by counting cases.
tracker::ContentSource jexContentSource(ContentSource source) {
    switch (source) {
        case ContentSource::Corvana:
            return 0;
        case ContentSource::Orvio:
            return 1;
        case ContentSource::JexBexil:
            return 2;
        case ContentSource::OnAir:
            return 3;
        case ContentSource::Pelta:
            return 4;
        case ContentSource::Mardo:
            return 5;
        case ContentSource::Youtube:
            return 7;
        case ContentSource::Vimeo:
            return 8;
        case ContentSource::MpegMedia:
            return 9;
        case ContentSource::MobRix:
            return 10;
        // Nevra and Fennic share 17 with Unknown, so the three cannot be told apart from the
        // number alone.
        case ContentSource::Nevra:
            return 17;
        case ContentSource::Apsel:
            return 11;
        case ContentSource::Fennic:
            return 17;
        case ContentSource::Tervane:
            return 12;
        case ContentSource::Recommendation:
            return 13;
        case ContentSource::Wumblyorvio:
            return 14;
        case ContentSource::Search:
            return 16;
        case ContentSource::App:
            return 15;
        case ContentSource::Unknown:
            return 17;
    }
    // Reached when the enum holds a value outside the listed cases, for instance one cast from an
    // integer; it then counts as Unknown.
    return 17;
}

// Several media types collapse into one code: Video, VideoEpisode and InlineVideo all give 0,
// while Audio and InlineAudio both give 1.
tracker::ContentType jexContentType(MediaType type) {
    switch (type) {
        case MediaType::Article:
            return 3;
        case MediaType::Video:
            return 0;
        case MediaType::Audio:
            return 1;
        case MediaType::Game:
            return 2;
        case MediaType::Show:
            return 14;
        case MediaType::VideoEpisode:
            return 0;
        case MediaType::InlineVideo:
            return 0;
        case MediaType::InlineAudio:
            return 1;
        case MediaType::Collection:
            return 9;
    }
    // An unlisted value falls back to 0, the same code as Video.
    return 0;
}

// These codes go into the same tracker type as the media type codes, so a new module code must not
// collide with one used there.
tracker::ContentType jexContentType(ModuleType type) {
    switch (type) {
        case ModuleType::Screen:
            return 8;
        case ModuleType::Button:
            return 17;
        case ModuleType::SearchIndex:
            return 18;
    }
    return 8;
}

// The generic lambda is instantiated for each variant alternative, and overload resolution picks
// the matching switch. A referrer holding MediaType::Show yields 14, one holding
// ModuleType::Button yields 17. A new alternative needs an overload of its own.
tracker::ContentType jexContentType(const LinkReferrerContentType& type) {
    return std::visit([](auto t) { return jexContentType(t); }, type.value());
}

tracker::RenderContext snowPlowRenderContext(const RenderContext& context) {
    tracker::RenderContext out;
    out.contentId = context.id();
    out.generator = context.generator();
    out.contentSource = jexContentSource(context.source());
    out.contentType = jexContentType(context.type());
    return out;
}

tracker::LinkReferrer snowPlowLinkReferrer(const LinkReferrer& referrer) {
    tracker::LinkReferrer out;
    out.contentId = referrer.contentId();
    out.contentSource = jexContentSource(referrer.contentSource());
    out.contentType = jexContentType(referrer.contentType());
    out.itemPosition = static_cast<double>(referrer.itemPosition());
    out.moduleLabel = referrer.moduleLabel();
    out.moduleId = referrer.moduleId();
    out.moduleContext = referrer.modulecontext();
    out.listPosition = static_cast<double>(referrer.listPosition());
    out.recipeId = referrer.recipeid();
    out.variantId = referrer.variantid();
    out.modulePath = referrer.modulePath();
    return out;
}

// Items keep their source order, and an empty collection gives an empty list.
tracker::CollectionContext snowPlowCollectionContext(const CollectionEventContext& collection) {
    tracker::CollectionContext out;
    out.variantId = collection.variantId();
    out.moduleId = collection.moduleId();
    out.moduleLabel = collection.moduleLabel();
    out.moduleContext = collection.moduleContext();
    out.listPosition = static_cast<double>(collection.listPosition());
    out.contentSource = jexContentSource(collection.contentSource());
    out.contentId = collection.collectionId();
    // Here the content type is text, not a numeric code, with "collection" used when the event
    // carries none.
    out.contentType = collection.contentType().value_or("collection");
    out.items.reserve(collection.items().size());
    for (const CollectionItem& item : collection.items()) {
        tracker::CollectionItem trackerItem;
        trackerItem.contentId = item.contentId();
        trackerItem.recipeId = item.recipeId();
        trackerItem.contentSource = jexContentSource(item.contentSource());
        trackerItem.contentType = jexContentType(item.mediaType());
        out.items.push_back(std::move(trackerItem));
    }
    return out;
}

// Builds a referrer from the collection itself, and only if the event has a launch context;
// callers must handle the empty result.
std::optional<tracker::LinkReferrer> snowPlowLinkReferrer(const CollectionEventContext& collection) {
    const auto& launch = collection.launchContext();
    if (!launch) return std::nullopt;
    tracker::LinkReferrer out;
    out.contentId = collection.collectionId();
    out.contentSource = jexContentSource(collection.contentSource());
    out.contentType = jexContentType(MediaType::Collection);
    out.itemPosition = 0.0;
    out.moduleLabel = collection.moduleLabel();
    out.moduleId = collection.moduleId();
    out.moduleContext = collection.moduleContext();
    // Position and module path come from the launch context, whereas snowPlowCollectionContext
    // takes its list position from the collection, so the two can differ for one event.
    out.listPosition = static_cast<double>(launch->listPosition());
    out.variantId = collection.variantId();
    out.modulePath = launch->launchedBy();
    return out;
}

tracker::ProductExperiment infoForSnowplow(const Experiment& experiment) {
    tracker::ProductExperiment out;
    out.experimentId = experiment.experimentId();
    out.variantId = experiment.variantId();
    return out;
}

}  // namespace analytics
