#pragma once
// A request context of the user-data service: the service's base URL, headers and time-out, plus the user whose
// data is addressed and the product the data belongs to.
#include <optional>
#include <string>

#include "rest-kit/Core/Context.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"

namespace restkit {

class KolvoContext : public Context {
public:
    /// The account or profile addressed; none means every operation fails at once with `noUid`.
    virtual std::optional<std::string> uid() const = 0;
    /// Stamped on every request as the query item "source".
    virtual SourceSystem source() const = 0;
};

}  // namespace restkit
