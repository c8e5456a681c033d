// Sidecar captions: WebVTT and the XML caption format.
#include "FuzzDecode.h"
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = orvio_fuzz::textOf(data, size);
    (void)orvio::OVCaptionParser::parseVtt(text);
    (void)orvio::OVCaptionParser::parseXml(text);
    return 0;
}
