#pragma once
// The URLs of the six image variants cards and the featured rail use, picked from a catalogue item's image list
// as the catalogue gave them (callers resize them before loading). For each field the first record that matches
// its rule gives its URL; a first match without a URL leaves the field absent (later matches are not consulted).
#include <optional>
#include <string>

#include "rest-kit/orvio/MixedCollection/CollectionItem.h"

namespace orvio {

struct CollectionItemV3Image {
    std::optional<std::string> portraitTitledThumbnail;  ///< type "portrait-titled"
    std::optional<std::string> fullColorContentLogo;     ///< name "fullColorContentLogo"
    std::optional<std::string> thumbnail;                ///< name "episodeThumbnail", else "seriesThumbnail"
    std::optional<std::string> titledThumbnail;          ///< type "thumb-titled"
    std::optional<std::string> squareOneThumbnail;       ///< type "square-one"
    std::optional<std::string> squareTwoThumbnail;       ///< type "square-two"

    explicit CollectionItemV3Image(const restkit::CollectionItem& item);

    friend bool operator==(const CollectionItemV3Image&, const CollectionItemV3Image&) = default;
};

/// The item's image variants, worked out afresh on each call.
inline CollectionItemV3Image v3Image(const restkit::CollectionItem& item) {
    return CollectionItemV3Image(item);
}

}  // namespace orvio
