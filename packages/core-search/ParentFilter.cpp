#include "core-search/ParentFilter.h"

#include "core-search/JEXAlgoliaSearchFacet.h"
#include "foundation/Text.h"

namespace coresearch {

ParentFilter::ParentFilter(ActiveChannelFilter activeChannelFilter) : activeChannelFilter_(std::move(activeChannelFilter)) {}

std::optional<std::string> ParentFilter::parentalFilterQuery() const {
    std::vector<std::string> tags;
    if (activeChannelFilter_) {
        if (auto channels = activeChannelFilter_()) {
            tags = foundation::text::components(foundation::text::lowercased(*channels), ",");
        }
    }
    return JEXAlgoliaSearchFacet("tags", std::move(tags)).asFilterQuery();
}

}  // namespace coresearch
