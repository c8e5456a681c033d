/*
 * Sets a table of output routes on the fixture's audio session, one after another, and checks the
 * detector's answer for each. The row with HDMI and AirPlay shows that one AirPlay output is
 * enough, even when it is not listed first.
 */
#include "shared/Core/AirplayDetection.h"

#include <gtest/gtest.h>

#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using AirplayDetectionTest = testing::AppTest;

TEST_F(AirplayDetectionTest, OnlyAnAirPlayOutputCounts) {
    using media::AudioOutputPort;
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
        audioSession->setCurrentRoute(c.outputs);
        EXPECT_EQ(AirplayDetection::isAirPlayActive(), c.airPlay) << c.outputs.size();
    }
}

}  // namespace
}  // namespace orvio
