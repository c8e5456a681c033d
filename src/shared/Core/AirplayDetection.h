#pragma once
// Whether the app's audio currently goes to an AirPlay receiver: true when the shared audio session's current
// route has at least one AirPlay output. Read afresh each time; safe from any thread.
#include <memory>

#include "media/AudioSession.h"

namespace orvio {

struct AirplayDetection {
    /// The process's audio session.
    static std::shared_ptr<media::AudioSession> sharedAudio() { return media::AudioSession::shared(); }
    static bool isAirPlayActive();
};

}  // namespace orvio
