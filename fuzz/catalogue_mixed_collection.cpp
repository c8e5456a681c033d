// A mixed collection and the items it carries.
#include "FuzzDecode.h"
#include "rest-kit/orvio/MixedCollection/DirectPlayableVideo.h"
#include "rest-kit/orvio/MixedCollection/ImageInfo.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

// Feeds one parsed document to three record decoders, each tried as a single record and as lists;
// input that fails to parse is dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::MixedCollection, restkit::DirectPlayableVideo, restkit::ImageInfo>(data, size);
    return 0;
}
