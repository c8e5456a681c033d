// The recommendation modules, both versions.
#include "FuzzDecode.h"
#include "rest-kit/recs/V2/RecommendationModule.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::RecommendationModule, restkit::RecommendationModuleV3>(data, size);
    // Returns zero whatever the input gave: libFuzzer reserves other values, and a failure shows
    // as a crash.
    return 0;
}
