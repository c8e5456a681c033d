// A catalogue page (home, channel, category): its list of collections.
#include "FuzzDecode.h"
#include "rest-kit/orvio/Categories/Banner.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::MixedCollection, restkit::Category, restkit::Banner>(data, size);
    return 0;
}
