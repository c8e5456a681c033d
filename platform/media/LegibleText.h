#pragma once
// The text of a subtitles rendition: its media playlist's WebVTT segments, read into timed cues, so that the system
// player shows the cue of the moment while a subtitles option is selected.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/URL.h"
#include "media/WebVtt.h"

namespace media {

struct TextCue {
    double start = 0;  // seconds on the item's time line
    double end = 0;
    std::string text;  // lines joined by "\n", tags removed, character references decoded
    friend bool operator==(const TextCue&, const TextCue&) = default;
};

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
