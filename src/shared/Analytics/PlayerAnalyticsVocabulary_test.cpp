// The player's analytics vocabulary and the identifiers that never leave the device.
#include <gtest/gtest.h>

#include <string>

#include "core/RawTable.h"
#include "foundation/ProcessInfo.h"
#include "shared/Analytics/UnstructuredEventContextConstants.h"
#include "shared/AnalyticsCompliance/IdentifierSuppression.h"
#include "shared/Testing/AppTest.h"
#include "tracker/Tracker.h"

namespace orvio {
namespace {

namespace UE = UnstructuredEventContextConstants;

TEST(UnstructuredEventVocabularyTest, LabelsConvertExactlyBothWays) {
    EXPECT_EQ(core::fromRaw<UE::EventAction>("orvio: seekEnd"), UE::EventAction::SeekEnd);
    EXPECT_FALSE(core::fromRaw<UE::EventAction>("seekEnd"));
    EXPECT_EQ(core::toRaw(UE::EventAction::EndframButtonTapped), "ue_pl_endframe_button");
    EXPECT_EQ(core::toRaw(UE::ParametersKeys::TriggerViaNavID), "triggered_via_nav_id");
    EXPECT_EQ(core::toRaw(UE::ParametersValues::Category), "unstructured event");
}

/// The environment gives the tracker the app's user id provider, as the app's does.
class IdentifierSuppressionTest : public testing::AppTest {
protected:
    IdentifierSuppressionTest() { trackerUserId = trackerUserIdProvider(); }
};

TEST_F(IdentifierSuppressionTest, TrackerUserIdIsTheVendorIdentifierOrZeros) {
    EXPECT_EQ(trackerUserUUID("0E4A5B1C-1111-2222-3333-444455556666"), "0E4A5B1C-1111-2222-3333-444455556666");
    EXPECT_EQ(trackerUserUUID(std::nullopt), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(trackerUserUUID(""), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(suppressedAdvertisingIdentifier(), "00000000-0000-0000-0000-000000000000");
    // Every reader of the tracker's user id gets the device's vendor identifier, or zeros on a device without one.
    const auto info = foundation::ProcessInfo::processInfo();
    const auto previous = info->deviceIdentity();
    auto identity = previous;
    identity.vendorIdentifier = "0E4A5B1C-1111-2222-3333-444455556666";
    info->setDeviceIdentity(identity);
    EXPECT_EQ(tracker::Tracker::userUUID(), "0E4A5B1C-1111-2222-3333-444455556666");
    identity.vendorIdentifierAvailable = false;
    info->setDeviceIdentity(identity);
    EXPECT_EQ(tracker::Tracker::userUUID(), "00000000-0000-0000-0000-000000000000");
    info->setDeviceIdentity(previous);
}

}  // namespace
}  // namespace orvio
