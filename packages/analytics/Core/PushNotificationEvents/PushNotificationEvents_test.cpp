/*
 * Drives the prompt and notification functions through the bus and compares the recorded posts
 * with the expected names, order and dictionary entries. Flags are mixed on purpose within a test,
 * so the number of posts shows whether the optional event was sent or held back, and later checks
 * address posts by position. The last test leaves the bus aside and checks the length limits and
 * prefix of unstructured events on a recording emitter.
 */
#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/ContextBuilders.h"

#include "analytics/Core/PushNotificationEvents/PushNotificationEventsEmitter.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

using testing_support::textIn;

using testing_support::BusRecorder;
using EventParams = std::map<std::string, std::string>;

/// The app's emitter: the bus.
const AnalyticsEmitter appEmitter = AnalyticsEmitter::bus();

TEST(PushPromptTest, ShownPromptIsAScreenViewThenAnOptionalUnstructuredEvent) {
    // The recorder has to exist before the first emit, since the posts are read back from it.
    BusRecorder bus;
    const LinkReferrer referrer(ModuleType::Button, "p", ContentSource::App, 0, "Prompt", std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, 0, std::nullopt);
    emitSystemNotificationPermissionShown(appEmitter, "c1", testing_support::trackingConsent(), referrer, false,
                                          std::nullopt);
    emitSystemNotificationPermissionShown(appEmitter, "c2", UserConsent::guest(), referrer, true, std::nullopt);
    // The first call has its flag off and posts once; the second posts twice, 1 + 2 = 3. ASSERT
    // stops the test here on a mismatch, before any index below is used.
    ASSERT_EQ(bus.posted.size(), 3u);
    EXPECT_EQ(bus.posted[0].event, "Screen.Viewed");
    const ContextDict& d = bus.posted[0].context;
    EXPECT_EQ(textIn(d, "ScreenNameKey"), "noti_permission_prompt");
    EXPECT_EQ(textIn(d, "TitleTitle"), "noti_permission_prompt");
    EXPECT_EQ(textIn(d, "ScreenType"), "noti_permission");
    EXPECT_EQ(textIn(d, "URI"), "app://noti_permission/noti_permission_prompt");
    EXPECT_EQ(*get_as<LinkReferrer>(d, "LinkReferrer"), referrer);
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::Guest);  // consent is not used
    EXPECT_EQ(bus.posted[1].event, "Screen.Viewed");
    EXPECT_EQ(bus.posted[1].context, d);  // other campaign and consent: the same event
    EXPECT_EQ(bus.posted[2].event, "App.unstructured");
    EXPECT_EQ(textIn(bus.posted[2].context, "label"), "ue_noti_permission_shown");
    // The two entries are the label and the event family name; absent parameters add nothing.
    EXPECT_EQ(bus.posted[2].context.size(), 2u);  // no dimensions
}

TEST(PushPromptTest, ButtonsAndNotificationsAreModuleInteractions) {
    BusRecorder bus;
    const auto consent = UserConsent::disableTracking();
    const EventParams params{{"campaign", "spring"}};
    emitSystemNotificationPermissionAllowed(appEmitter, "camp", consent, true, params);
    emitSystemNotificationPermissionDenied(appEmitter, "camp", consent, false, params);
    emitNotificationTapped(appEmitter, "n1", "Title", ContentType::custom("promo"), ContentSourceType::custom("braze"),
                           "camp", consent, false, std::nullopt);
    emitNotificationReceived(appEmitter, "n1", "Title", ContentType::custom("promo"),
                             ContentSourceType::custom("braze"), "camp", consent, true, std::nullopt);
    // The calls post 2, 1, 1 and 2 events: allow fills positions 0 and 1, deny 2, the tap 3, the
    // receipt 4 and 5. Changing a flag above shifts the indices in the table.
    ASSERT_EQ(bus.posted.size(), 6u);
    // Each row describes one module interaction; `index` is its position among all posts, which is
    // why 1 and 5, the unstructured events, have no row.
    const struct {
        std::size_t index;
        std::string element, action, title, contentId, screenType, contentType, source, unstructured;
    } expected[] = {
        {0, "app://button/noti_prompt_allow", "click", "noti_prompt_allow", "noti_permission_prompt", "noti_permission",
         "module", "app", "ue_noti_permission_allow_tapped"},
        {2, "app://button/noti_prompt_deny", "click", "noti_prompt_deny", "noti_permission_prompt", "noti_permission",
         "module", "app", ""},
        {3, "app://button/noti_banner", "click", "Title", "n1", "noti_banner", "promo", "braze", ""},
        {4, "app://os_service/notification_received", "received", "Title", "n1", "noti_banner", "promo", "braze",
         "ue_noti_received"},
    };
    for (const auto& e : expected) {
        const auto& posted = bus.posted[e.index];
        EXPECT_EQ(posted.event, "Module.Interact") << e.element;
        const ContextDict& d = posted.context;
        EXPECT_EQ(textIn(d, "UserEventValue"), e.element);
        EXPECT_EQ(textIn(d, "ModuleElementActionNameKey"), e.action);
        EXPECT_EQ(textIn(d, "TitleTitle"), e.title);
        EXPECT_EQ(textIn(d, "Id"), e.contentId);
        EXPECT_EQ(textIn(d, "ScreenType"), e.screenType);
        EXPECT_EQ(textIn(d, "ContentType"), e.contentType);
        EXPECT_EQ(textIn(d, "ModulePropertyKey"), e.element);  // rich property = the element's uri
        EXPECT_EQ(get_as<ContentSourceType>(d, "screenContentSource")->asString(), e.source);
        // The campaign name passed to the emitting function travels under `Source`.
        EXPECT_EQ(textIn(d, "Source"), "camp");
        EXPECT_EQ(textIn(d, "Language"), "EN");
        // Unlike the screen view of the prompt, interactions do carry the caller's consent; here
        // it is the one from `disableTracking()`.
        EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::AuthenticatedNoConsent);
        // A row with a label expects the unstructured post right behind its interaction, at index
        // + 1. For the other rows the total of six already rules out an extra post.
        if (!e.unstructured.empty()) {
            EXPECT_EQ(bus.posted[e.index + 1].event, "App.unstructured");
            EXPECT_EQ(textIn(bus.posted[e.index + 1].context, "label"), e.unstructured);
        }
    }
    // The parameter `campaign` comes out under a prefixed key. The deny call received the same
    // map, but with its flag off nothing of it was posted.
    EXPECT_EQ(textIn(bus.posted[1].context, "ue_campaign"), "spring");
}

TEST(UnstructuredEventTest, LabelsAndParametersAreCut) {
    testing_support::RecordingEmitter emitter;
    const std::string long50(50, 'x');
    emitUnstructuredEvent(emitter, long50, EventParams{{"p", std::string(120, 'v')}});
    emitUnstructuredEvent(emitter, long50, std::nullopt, false);
    emitUnstructuredEvent(emitter, "short", std::nullopt, false);
    ASSERT_EQ(emitter.posted.size(), 3u);
    EXPECT_EQ(emitter.posted[0].event, "App.unstructured");
    // The prefix counts towards the 40-character limit: `ue_` takes 3, which leaves 37 of the 50
    // characters.
    EXPECT_EQ(textIn(emitter.posted[0].context, "label"), "ue_" + std::string(37, 'x'));
    // The key gets the prefix as well, and the value is cut from 120 to 100 characters.
    EXPECT_EQ(textIn(emitter.posted[0].context, "ue_p"), std::string(100, 'v'));
    EXPECT_EQ(textIn(emitter.posted[0].context, "EventFamilyNameKey"), "App");
    // With false as the last argument no prefix is added, so all 40 characters come from the name.
    EXPECT_EQ(textIn(emitter.posted[1].context, "label"), std::string(40, 'x'));
    EXPECT_EQ(textIn(emitter.posted[2].context, "label"), "short");
}

}  // namespace
}  // namespace analytics
