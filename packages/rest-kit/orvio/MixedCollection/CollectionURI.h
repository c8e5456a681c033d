/*
 * Builds the path and query of the two collection requests from their public members. Both are
 * read at each call, so a changed member shows in the next path or query. The embed value
 * "highlightItem" names the member that MixedCollection::decode looks for under "_embedded".
 */
#pragma once
// The collection requests, version 2 and version 3. The collection id stands as one encoded path segment.
#include <string>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Support/PathSegment.h"

namespace restkit {

class CollectionURI final : public ResourceURI {
public:
    CollectionURI(std::string collectionId, bool embedHighlightItem)
        : collectionId(std::move(collectionId)), embedHighlightItem(embedHighlightItem) {}
    std::string path() const override { return "v2/collection/" + encodePathSegment(collectionId); }
    QueryItems queryItems() const override {
        // With the flag off the query is empty; there is no "embed" item with a false value.
        if (!embedHighlightItem) return {};
        return {{"embed", "highlightItem"}};
    }

    std::string collectionId;
    bool embedHighlightItem;
};

class CollectionV3URI final : public ResourceURI {
public:
    CollectionV3URI(std::string collectionId, bool embedHighlightItem, bool includesVideoMetadata)
        : collectionId(std::move(collectionId)),
          embedHighlightItem(embedHighlightItem),
          includesVideoMetadata(includesVideoMetadata) {}
    std::string path() const override { return "v3/collection/" + encodePathSegment(collectionId); }
    QueryItems queryItems() const override {
        // The flags act independently. With both set the query holds two items, "embed" before
        // "include"; with neither it is empty.
        QueryItems items;
        if (embedHighlightItem) items.push_back({"embed", "highlightItem"});
        // The four names travel as one comma-joined value, not as repeated "include" items.
        if (includesVideoMetadata) items.push_back({"include", "description,captions,classification,availability"});
        return items;
    }

    std::string collectionId;
    bool embedHighlightItem;
    bool includesVideoMetadata;
};

}  // namespace restkit
