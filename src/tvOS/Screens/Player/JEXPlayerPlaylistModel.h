#pragma once
// A playlist collection as the player sees it: its texts and its videos in play order.
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/Video/Video.h"

namespace orvio {

struct JEXPlayerPlaylistModel {
    std::string title;
    std::optional<std::string> collectionId;
    std::optional<std::string> description;
    std::optional<std::string> collectionDisplayDurationAccessible;
    std::vector<restkit::Video> sortedItems;
};

}  // namespace orvio
