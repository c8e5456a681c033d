// Playlist items and their streams.
#include "FuzzDecode.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rest-kit/orvio/Playlist/StreamInfo.h"
#include "rest-kit/orvio/Playlist/Streams.h"

// Tries the input as a playlist item, as its streams and as one stream's information, discarding
// every result, refused or not.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::PlaylistItem, restkit::Streams, restkit::StreamInfo>(data, size);
    return 0;
}
