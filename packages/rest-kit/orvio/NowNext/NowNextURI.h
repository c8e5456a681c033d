#pragma once
// The now/next request of a live stream, with an optional seek time (seconds since 1970).
#include <cstdint>
#include <optional>
#include <string>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Support/PathSegment.h"

namespace restkit {

class NowNextURI final : public ResourceURI {
public:
    NowNextURI(std::string houseNumber, std::optional<std::int64_t> seekTime) : houseNumber(std::move(houseNumber)) {
        if (seekTime) items_.push_back({"seekTime", std::to_string(*seekTime)});
    }
    std::string path() const override { return "v2/nownext/" + encodePathSegment(houseNumber); }
    QueryItems queryItems() const override { return items_; }

    std::string houseNumber;

private:
    QueryItems items_;  // fixed at construction
};

}  // namespace restkit
