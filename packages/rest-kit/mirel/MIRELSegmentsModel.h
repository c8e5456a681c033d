#pragma once
// The audiences and badges a viewing profile belongs to. Unusable audience or badge data never fails the answer:
// unknown codes and other values are dropped, and a member that is not a list gives an empty list. Only a
// missing or non-string "user_id" fails it.
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/mirel/MIRELActiveAudiences.h"
#include "rest-kit/mirel/MIRELActiveBadges.h"

namespace restkit {

struct MIRELSegmentsModel {
    std::vector<MIRELActiveAudiences> activeAudiences;
    std::vector<MIRELActiveBadges> activeBadges;
    std::string userId;

    static MIRELSegmentsModel decode(json::Reader& r);
};

}  // namespace restkit
