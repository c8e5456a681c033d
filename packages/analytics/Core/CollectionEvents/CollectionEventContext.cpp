/*
 * Builds the dictionary for a shown collection and posts it, and computes the hashes of the record
 * and its parts. `emitCollectionShown` asks the context for its dictionary, which stores the
 * record itself as a typed value, and hands it to the emitter. Hashing works from the inside out:
 * items and the launch context fold their own fields first, and the record then folds those
 * results with its own.
 */
#include "analytics/Core/CollectionEvents/CollectionEventContext.h"

#include <functional>

#include "analytics/Core/Content/LinkReferrer.h"

namespace analytics {

std::int64_t CollectionItem::hashValue() const {
    std::vector<std::int64_t> hashes{textHash(contentId_), textHash(toRaw(contentSource_)),
                                     textHash(toRaw(mediaType_))};
    // An absent recipe adds nothing, so an item folds three hashes without a recipe and four with
    // one.
    if (recipeId_) hashes.push_back(textHash(*recipeId_));
    return combineHashes(hashes);
}

std::int64_t CollectionLaunchContext::hashValue() const {
    return combineHashes({textHash(launchedBy_), intHash(listPosition_)});
}

// Parameters and members are ordered differently; the initialisers follow the member order.
// `variantId` arrives as a plain string, so the stored optional is set even when the text is
// empty.
CollectionEventContext::CollectionEventContext(ContentSource contentSource, std::string collectionId,
                                               std::string variantId, std::string moduleId, std::string moduleLabel,
                                               std::string moduleContext, std::int64_t listPosition,
                                               std::vector<CollectionItem> items,
                                               std::optional<CollectionLaunchContext> launchContext,
                                               std::optional<std::string> contentType, UserConsent userConsent)
    : contentType_(std::move(contentType)),
      contentSource_(contentSource),
      collectionId_(std::move(collectionId)),
      variantId_(std::move(variantId)),
      moduleId_(std::move(moduleId)),
      moduleLabel_(std::move(moduleLabel)),
      moduleContext_(std::move(moduleContext)),
      launchContext_(std::move(launchContext)),
      listPosition_(listPosition),
      items_(std::move(items)),
      userConsent_(std::move(userConsent)) {}

ContextDict CollectionEventContext::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(contextInfoKey, ContextValue::typed(*this));
    // Consent adds its entries last, to a dictionary that already holds the family name and the
    // record.
    return userConsent_.addUserContext(std::move(dict));
}

// The fold depends on order: six fixed fields, each item in turn, then the variant and the launch
// context if set. Two items, a variant and no launch context make 6 + 2 + 1 = 9 hashes.
std::int64_t CollectionEventContext::hashValue() const {
    std::vector<std::int64_t> hashes{textHash(toRaw(contentSource_)), textHash(collectionId_),  textHash(moduleId_),
                                     textHash(moduleLabel_),          textHash(moduleContext_), intHash(listPosition_)};
    for (const auto& item : items_) hashes.push_back(item.hashValue());
    if (variantId_) hashes.push_back(textHash(*variantId_));
    if (launchContext_) hashes.push_back(launchContext_->hashValue());
    return combineHashes(hashes);
}

// Keep this field list in step with `hashValue`: a field compared in only one of them would let
// the two disagree.
bool operator==(const CollectionEventContext& a, const CollectionEventContext& b) {
    return a.contentSource_ == b.contentSource_ && a.collectionId_ == b.collectionId_ && a.moduleId_ == b.moduleId_ &&
           a.moduleLabel_ == b.moduleLabel_ && a.moduleContext_ == b.moduleContext_ &&
           a.listPosition_ == b.listPosition_ && a.items_ == b.items_ && a.variantId_ == b.variantId_ &&
           a.launchContext_ == b.launchContext_;
}

// An empty item list is not filtered out; the event is posted all the same.
void emitCollectionShown(const AnalyticsEmitter& emitter, const CollectionEventContext& context) {
    emitter.emit(toRaw(Event::Collection::View), context.eventContext());
}

}  // namespace analytics
