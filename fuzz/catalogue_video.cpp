// A video and a video list.
#include "FuzzDecode.h"
#include "rest-kit/orvio/Video/Participants.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/orvio/Video/VideoList.h"

// Decodes the input as a video, a video list and participants, and returns 0 whether or not they
// accept it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::Video, restkit::VideoList, restkit::Participants>(data, size);
    return 0;
}
