#pragma once
// The collection family: a rail, grid or carousel of content items was shown ("Collection.View"). The
// dictionary carries the whole record as one typed value under "CollectionEventContext.Key.Info", beside the
// family name and the consent entries; reporters read the record back by type.
//
// Hash values fold the fields with `combineHashes` in a fixed order (content type and consent take no part).
// Equality compares the same fields one by one, so it agrees with the hash without depending on collisions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/MediaType.h"
#include "analytics/Core/Context/AnalyticEventContext.h"

namespace analytics {

/// One item of a shown collection (not the catalogue's card item).
class CollectionItem {
public:
    /// Argument order: media type before content source.
    CollectionItem(std::string contentId, std::optional<std::string> recipeId, MediaType mediaType,
                   ContentSource contentSource)
        : contentId_(std::move(contentId)),
          recipeId_(std::move(recipeId)),
          contentSource_(contentSource),
          mediaType_(mediaType) {}

    const std::string& contentId() const { return contentId_; }
    const std::optional<std::string>& recipeId() const { return recipeId_; }
    ContentSource contentSource() const { return contentSource_; }
    MediaType mediaType() const { return mediaType_; }

    std::int64_t hashValue() const;
    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;

private:
    std::string contentId_;
    std::optional<std::string> recipeId_;
    ContentSource contentSource_;
    MediaType mediaType_;
};

class CollectionLaunchContext {
public:
    CollectionLaunchContext(std::string launchedBy, std::int64_t listPosition)
        : launchedBy_(std::move(launchedBy)), listPosition_(listPosition) {}

    const std::string& launchedBy() const { return launchedBy_; }
    std::int64_t listPosition() const { return listPosition_; }

    std::int64_t hashValue() const;
    friend bool operator==(const CollectionLaunchContext&, const CollectionLaunchContext&) = default;

private:
    std::string launchedBy_;
    std::int64_t listPosition_;
};

class CollectionEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view contextInfoKey = "CollectionEventContext.Key.Info";

    CollectionEventContext(ContentSource contentSource, std::string collectionId, std::string variantId,
                           std::string moduleId, std::string moduleLabel, std::string moduleContext,
                           std::int64_t listPosition, std::vector<CollectionItem> items,
                           std::optional<CollectionLaunchContext> launchContext, std::optional<std::string> contentType,
                           UserConsent userConsent = UserConsent::guest());

    const std::optional<std::string>& contentType() const { return contentType_; }
    ContentSource contentSource() const { return contentSource_; }
    const std::string& collectionId() const { return collectionId_; }
    const std::optional<std::string>& variantId() const { return variantId_; }
    const std::string& moduleId() const { return moduleId_; }
    const std::string& moduleLabel() const { return moduleLabel_; }
    const std::string& moduleContext() const { return moduleContext_; }
    const std::optional<CollectionLaunchContext>& launchContext() const { return launchContext_; }
    std::int64_t listPosition() const { return listPosition_; }
    const std::vector<CollectionItem>& items() const { return items_; }
    const UserConsent& userConsent() const { return userConsent_; }

    Event::Family eventFamily() const override { return Event::Family::Collection; }
    /// "EventFamilyNameKey" = "Collection", the record under `contextInfoKey`, then the consent's entries.
    ContextDict eventContext() const override;

    std::int64_t hashValue() const;
    friend bool operator==(const CollectionEventContext& a, const CollectionEventContext& b);

private:
    std::optional<std::string> contentType_;
    ContentSource contentSource_;
    std::string collectionId_;
    std::optional<std::string> variantId_;
    std::string moduleId_;
    std::string moduleLabel_;
    std::string moduleContext_;
    std::optional<CollectionLaunchContext> launchContext_;
    std::int64_t listPosition_;
    std::vector<CollectionItem> items_;
    UserConsent userConsent_;
};

inline std::size_t hashValue(const CollectionItem& v) {
    return static_cast<std::size_t>(v.hashValue());
}
inline std::size_t hashValue(const CollectionLaunchContext& v) {
    return static_cast<std::size_t>(v.hashValue());
}
inline std::size_t hashValue(const CollectionEventContext& v) {
    return static_cast<std::size_t>(v.hashValue());
}

// Collection events: free functions over an emitter.
/// Posts "Collection.View" with the context's dictionary.
void emitCollectionShown(const AnalyticsEmitter& emitter, const CollectionEventContext& context);

}  // namespace analytics
