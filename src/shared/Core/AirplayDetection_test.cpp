#include "shared/Core/AirplayDetection.h"

#include <gtest/gtest.h>

namespace orvio {
namespace {

TEST(AirplayDetection, OnlyAnAirPlayOutputCounts) {
    using media::AudioOutputPort;
    auto session = media::AudioSession::make();
    auto scope = media::AudioSession::overrideSharedForTest(session);
    struct Case {
        std::vector<AudioOutputPort> outputs;
        bool airPlay;
    };
    const Case cases[] = {
        {{}, false},
        {{AudioOutputPort::BuiltInSpeaker}, false},
        {{AudioOutputPort::HDMI}, false},
        {{AudioOutputPort::HDMI, AudioOutputPort::AirPlay}, true},
        {{AudioOutputPort::AirPlay}, true},
    };
    for (const auto& c : cases) {
        session->setCurrentRoute(c.outputs);
        EXPECT_EQ(AirplayDetection::isAirPlayActive(), c.airPlay) << c.outputs.size();
    }
}

}  // namespace
}  // namespace orvio
