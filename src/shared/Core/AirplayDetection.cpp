/*
 * Scans the shared audio session's present outputs for an AirPlay port; a route with no outputs
 * gives false.
 */
#include "shared/Core/AirplayDetection.h"

#include <algorithm>

namespace orvio {

bool AirplayDetection::isAirPlayActive() {
    const auto outputs = sharedAudio()->currentRoute();
    return std::any_of(outputs.begin(), outputs.end(),
                       [](media::AudioOutputPort port) { return port == media::AudioOutputPort::AirPlay; });
}

}  // namespace orvio
