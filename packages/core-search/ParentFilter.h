#pragma once
// The parental filter: the active profile's channel filter (comma-joined channel ids, given only to a child's
// profile) as an OR group of "tags" conditions, asked anew at every search. The profile model lives above this
// package, so the active profile's channel filter is read through a function the app supplies.
#include <functional>
#include <optional>
#include <string>

#include "core-search/App.h"

namespace coresearch {

class ParentFilter final : public ParentalFilterProvider {
public:
    /// Gives the active profile's channel filter, or none when no profile is active or it has none.
    using ActiveChannelFilter = std::function<std::optional<std::string>()>;

    explicit ParentFilter(ActiveChannelFilter activeChannelFilter);

    /// Lower-cased and split at every ","; empty pieces dropped, blanks kept inside the quotes; none when nothing
    /// is left.
    std::optional<std::string> parentalFilterQuery() const override;

private:
    ActiveChannelFilter activeChannelFilter_;
};

}  // namespace coresearch
