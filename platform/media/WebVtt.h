#pragma once
// WebVTT read as the format's parsing rules say: a file's cues with their times and cue text, and cue text as the
// viewer reads it. Both caption readers (a stream's subtitles, sidecar caption files) read through these. Any
// bytes give a result, never a failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace media {

/// A cue of a WebVTT file as the file has it: its times in milliseconds and its cue text, markup and all, lines
/// joined by "\n".
struct WebVttCue {
    std::int64_t startMillis = 0;
    std::int64_t endMillis = 0;
    std::string text;
    friend bool operator==(const WebVttCue&, const WebVttCue&) = default;
};

/// The cues of a WebVTT file, in file order, read by the WebVTT parsing rules: the file starts with "WEBVTT" (after
/// a byte-order mark) followed by a space, a tab or a line end, else it has no cue; LF, CRLF and a lone CR end
/// lines; NUL becomes U+FFFD; a block whose timing line cannot be read is skipped whole (headers, notes, styles
/// too); a line holding "-->" ends the cue before it even without a blank line. Timestamps are "mm:ss.ttt" or
/// "h:mm:ss.ttt" with one or more digits of hours, minutes and seconds below 60, exactly three digits of
/// milliseconds, spaces, tabs or form feeds around them; cue settings are not read.
std::vector<WebVttCue> readWebVttCues(std::string_view file);

/// A cue's text as a viewer reads it, by the WebVTT cue text rules: every tag dropped (italics, bold, underline,
/// classes, voices, languages, ruby and timestamps; the text inside them kept), character references decoded
/// (numeric ones, and every named one of HTML, the longest name that matches winning; the legacy names need no
/// ";"). No caption label here draws styles, so italics and bold are not kept.
std::string decodeCueText(std::string_view cueText);

}  // namespace media
