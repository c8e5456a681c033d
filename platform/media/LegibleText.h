#pragma once
// The text of a subtitles rendition: its media playlist's WebVTT segments, read into timed cues, so that the system
// player shows the cue of the moment while a subtitles option is selected.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/URL.h"

namespace media {

struct TextCue {
    double start = 0;  // seconds on the item's time line
    double end = 0;
    std::string text;  // lines joined by "\n", tags removed, character references decoded
    friend bool operator==(const TextCue&, const TextCue&) = default;
};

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
/// (numeric ones, and the named ones of HTML's Latin-1, punctuation and common symbol sets). No caption label here
/// draws styles, so italics and bold are not kept.
std::string decodeCueText(std::string_view cueText);

/// The cues of a WebVTT file (`readWebVttCues`) with their text decoded (`decodeCueText`), cues
/// whose end is not after their start left out; anything else never fails.
std::vector<TextCue> parseWebVtt(std::string_view text);

/// The text of the cue that covers `seconds` (start ≤ seconds < end), the later cue where several do.
std::optional<std::string> cueText(const std::vector<TextCue>& cues, double seconds);

namespace detail {

/// A load of a subtitles media playlist and its segments; dropping the handle cancels it.
class TextLoad {
public:
    virtual ~TextLoad() = default;
};

/// Loads the media playlist at `url` and every WebVTT segment it names (relative to it); the cues arrive on the main
/// queue, empty when anything fails (the player then shows no text).
std::shared_ptr<TextLoad> loadText(const foundation::URL& url, std::function<void(std::vector<TextCue>)> completion);

}  // namespace detail
}  // namespace media
