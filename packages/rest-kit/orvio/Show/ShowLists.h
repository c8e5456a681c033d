#pragma once
// Answers that carry lists of shows: related shows, the show index and its groups.
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Show/ShowSummary.h"

namespace restkit {

/// The shows related to one show. Whatever is wrong with "items" gives an empty list.
struct RelatedShowList {
    std::vector<Show> items;

    static RelatedShowList decode(json::Reader& r) { return RelatedShowList{r.soft<std::vector<Show>>("items", {})}; }
};

/// One named group of the show index, with a summary of each show that can be summarised.
struct ShowsGrouped {
    std::string groupingName;  ///< "name"
    std::vector<Show> shows;   ///< "items"
    std::vector<ShowSummary> showSummaries;

    static ShowsGrouped decode(json::Reader& r) {
        ShowsGrouped g;
        g.groupingName = r.req<std::string>("name");
        g.shows = r.list<Show>("items");
        for (const Show& show : g.shows) {
            if (auto summary = ShowSummary::make(show)) g.showSummaries.push_back(std::move(*summary));
        }
        return g;
    }
};

/// The shows index: required groups, and the id of an alert linked from it.
struct ShowsIndex {
    std::vector<ShowsGrouped> groups;  ///< "items"
    std::optional<std::string> alertId;

    static ShowsIndex decode(json::Reader& r) {
        ShowsIndex i;
        i.groups = r.list<ShowsGrouped>("items");
        i.alertId = r.soft<std::string>({"_links", "alert", "id"});
        return i;
    }
};

}  // namespace restkit
