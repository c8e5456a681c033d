// Now and next on a live channel.
#include "FuzzDecode.h"
#include "rest-kit/orvio/NowNext/NowNext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::NowNext, restkit::NowNextContainer>(data, size);
    return 0;
}
