#pragma once
// Sidecar caption files, read into timed cues: WebVTT and the XML caption format (`title` elements with "start"
// and "end" attributes, "|" breaking lines). Both are outside input: any bytes give a list of cues (possibly
// empty), never a failure of the program.
//
// Time stamps are hours, minutes and seconds with a fraction (hh:mm:ss.ttt, or mm:ss.ttt without hours) and are
// read to the hundredth of a second: 00:01:02.345 is 62.34 seconds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvio {

/// One cue: shown from `startTime` to `endTime` (seconds on the playback time line); its lines joined by "\n".
struct OVCaption {
    double startTime = 0;
    double endTime = 0;
    std::optional<std::string> text;
    friend bool operator==(const OVCaption&, const OVCaption&) = default;
};

namespace OVCaptionParser {

/// The cues of a WebVTT file in file order, read by the WebVTT rules (`media::readWebVttCues`) from its "WEBVTT"
/// line on (lines before it are ignored): lines may end with LF, CRLF or CR; a cue ends at an empty line, at a line
/// holding "-->" or at the end of the file; a block whose timing line cannot be read gives no cue. Cue text is read
/// as the viewer sees it (`media::decodeCueText`): tags dropped (the caption label draws no italics or bold),
/// character references decoded. Times are taken to the hundredth of a second.
std::vector<OVCaption> parseVtt(std::string_view bytes);

/// The cues of an XML caption file, one per `title` element, in file order; a file that is not well formed gives
/// the cues completed before the fault.
std::vector<OVCaption> parseXml(std::string_view bytes);

/// Seconds of a stamp "hh:mm:ss.ff…" or "mm:ss.ff…" (fraction read as hundredths); none when it is not one.
std::optional<double> timeInterval(std::string_view stamp);

/// Decodes "&quot;", "&apos;", "&amp;", "&lt;" and "&gt;" in one pass ("&amp;lt;" gives "&lt;").
std::string htmlEntityDecode(std::string_view text);

/// A live, rolling caption file: among the first 12 cues, more than 3 contain the (non-empty) text of the cue
/// before them.
bool checkIfLive(const std::vector<OVCaption>& captions);

}  // namespace OVCaptionParser

}  // namespace orvio
