#pragma once
// Generated WebVTT: LF line ends, a final LF after the last cue.
#include <string>

namespace orvio::services::vtt {

/// "hh:mm:ss.mmm" (hours grow past two digits when needed).
std::string timestamp(double seconds);
/// 3-s cues every 5 s over the duration, one or two text lines each.
std::string forDuration(double durationSeconds);
/// Rolling live captions as a live captioner's file reads to a player that joins the stream now, listing the cues
/// still to come too: 2-s cues on the stream's even seconds within [`from`, `until`] and not before
/// `timelineStart` (seconds since the stream's anchor), timed on that player's time line, whose 0 is
/// `timelineStart`. Texts grow word by word, each holding its predecessor, and start again every 15 words; a cue's
/// text follows from its time alone, so every reading agrees.
std::string live(double timelineStart, double from, double until);

}  // namespace orvio::services::vtt
