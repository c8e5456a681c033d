// A series.
#include "FuzzDecode.h"
#include "rest-kit/orvio/Series/Series.h"

// Input that is not JSON ends before a `Series` is decoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::Series>(data, size);
    return 0;
}
