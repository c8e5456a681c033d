// HLS playlists (multivariant and media) and attribute lists.
#include "FuzzDecode.h"
#include "media/Playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = orvio_fuzz::textOf(data, size);
    if (auto parsed = media::hls::parse(text); !parsed) (void)parsed.error().description();
    (void)media::hls::parseAttributes(text);
    return 0;
}
