// User events: the record's dictionary (absent fields left out, the consent merged in) and the post under the
// action's name with the trace id.
#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "analytics/Core/UserEvents/UserEventContextProtocol.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using Keys = std::vector<std::string>;

// A record with a fixed action and element whose optional parts are plain fields, so each test
// sets just the ones it needs.
struct UserEventRecord final : UserEventContextProtocol {
    Event::User action() const override { return Event::User::AcceptedReconsent; }
    std::string element() const override { return "app://profiles/reconsent-modal"; }
    std::optional<std::string> contentValue() const override { return value; }
    std::optional<UserConsent> userConsent() const override { return consent; }
    std::optional<std::string> elementContext() const override { return context; }
    std::optional<std::string> idfa() const override { return advertising; }

    // All four start out absent, so a default-made record is the smallest one possible.
    std::optional<std::string> value, context, advertising;
    std::optional<UserConsent> consent;
};

TEST(UserEvents, TheDictionaryLeavesOutAbsentFieldsAndMergesTheConsent) {
    UserEventRecord bare;
    // Keys compare by character code, where upper case sorts before lower case, so "consented"
    // comes last. The three absent texts leave no key behind.
    EXPECT_EQ(keysOf(bare.eventContext()), (Keys{"EventFamilyNameKey", "UserEventElement", "consented"}));
    // The record has no consent, yet the status entry is there and reads Guest.
    EXPECT_EQ(*get_as<ConsentStatus>(bare.eventContext(), "consented"), ConsentStatus::Guest);

    UserEventRecord full;
    full.value = "agreed";
    full.context = "modal";
    full.advertising = "idfa-1";
    // The id differs from the helper's default "acc-1", so finding "acct-1" below shows that the
    // given account reached the dictionary.
    full.consent = testing_support::trackingConsent("acct-1");
    const ContextDict dict = full.eventContext();
    EXPECT_EQ(*get_as<std::string>(dict, "UserEventValue"), "agreed");
    EXPECT_EQ(*get_as<std::string>(dict, "UserEventElementContext"), "modal");
    EXPECT_EQ(*get_as<std::string>(dict, "deviceIDFA"), "idfa-1");
    EXPECT_EQ(*get_as<std::string>(dict, "accountId"), "acct-1");
    EXPECT_EQ(*get_as<ConsentStatus>(dict, "consented"), ConsentStatus::Authenticated);
}

// Both posts use events other than the record's own AcceptedReconsent, so the names checked can
// only come from the argument.
TEST(UserEvents, PostedUnderTheEventsNameWithTheTraceId) {
    testing_support::RecordingEmitter emitter;
    // The recorder converts itself to an AnalyticsEmitter here; that emitter points back to the
    // recorder, which outlives both calls.
    emitUserEvent(emitter, Event::User::LinkedDevice, UserEventRecord{});
    emitUserEvent(emitter, Event::User::RejectedReconsent, UserEventRecord{}, "trace-9");
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(emitter.posted.size(), 2u);
    EXPECT_EQ(emitter.posted[0].event, "User.LinkedDevice") << "the event given, not the record's action";
    EXPECT_FALSE(emitter.posted[0].context.contains("TraceID"));
    EXPECT_EQ(emitter.posted[1].event, "User.RejectedReconsent");
    EXPECT_EQ(*get_as<std::string>(emitter.posted[1].context, "TraceID"), "trace-9");
}

}  // namespace
}  // namespace analytics
