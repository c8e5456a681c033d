#pragma once
// The server's clock: a bare JSON number of seconds since 1970.
#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

class TimeURI final : public ResourceURI {
public:
    std::string path() const override { return "v2/time"; }
};

}  // namespace restkit
