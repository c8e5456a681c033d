#pragma once
// Generated WebVTT: LF line ends, a final LF after the last cue.
#include <string>

namespace orvio::services::vtt {

/// "hh:mm:ss.mmm" (hours grow past two digits when needed).
std::string timestamp(double seconds);
/// 3-s cues every 5 s over the duration, one or two text lines each.
std::string forDuration(double durationSeconds);
/// Rolling live captions for stream time `streamSeconds` (seconds since the stream's anchor): the last 24 s in
/// 2-s cues whose texts grow word by word, each holding its predecessor.
std::string live(double streamSeconds);

}  // namespace orvio::services::vtt
