/*
 * Parses the channel list into tags and lets a facet quote, escape and join them. An empty
 * function, no list, and a list of nothing but commas all leave the facet without items, and so
 * give none.
 */
#include "core-search/ParentFilter.h"

#include "core-search/JEXAlgoliaSearchFacet.h"
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"

namespace coresearch {

ParentFilter::ParentFilter(ActiveChannelFilter activeChannelFilter)
    : activeChannelFilter_(std::move(activeChannelFilter)) {}

std::optional<std::string> ParentFilter::parentalFilterQuery() const {
    std::vector<std::string> tags;
    if (activeChannelFilter_) {
        if (auto channels = activeChannelFilter_()) {
            tags = restkit::ChannelFilter::parse(*channels, {.dropEmpty = true, .lowercase = true});
        }
    }
    return JEXAlgoliaSearchFacet("tags", std::move(tags)).asFilterQuery();
}

}  // namespace coresearch
