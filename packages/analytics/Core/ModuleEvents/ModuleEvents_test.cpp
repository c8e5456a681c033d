/*
 * Follows a module record from its word tables to the posted notification: name lookups, the texts
 * derived from an interacted element, the ways of building a `ModuleEventContext`, the dictionary
 * from `eventContext()` and finally the two emit functions. `minimalFields()` and `kFifteen` are
 * the shared baseline: the first sets just the fields that have no default, the second lists the
 * keys such a record yields. The dictionary tests change a copy of those fields and measure what
 * was added against the baseline. No mutable state passes between tests, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using testing_support::textOf;
using Keys = std::vector<std::string>;
using Category = PredefinedOrCustomName<ModuleCategory>;
using Label = PredefinedOrCustomName<ModuleLabel>;
using Action = PredefinedOrCustomName<ModuleAction>;

// The match is on the table's text, not on the enumerator's spelling: `Module` is stored as
// "module", so "Module" finds nothing, and "pushNotification" is found while the underscore form
// is not.
TEST(ModuleNamesTest, LookupsAreExactAndValuesAreTheirTexts) {
    EXPECT_EQ(fromRaw<ModuleCategory>("Module"), std::nullopt);
    EXPECT_EQ(fromRaw<ModuleCategory>("push_notification"), std::nullopt);
    EXPECT_EQ(fromRaw<ModuleCategory>("pushNotification"), ModuleCategory::PushNotification);
    EXPECT_EQ(fromRaw<ModuleAction>("view"), ModuleAction::View);
    // Empty text is an ordinary miss and does not fall back to some default action.
    EXPECT_EQ(fromRaw<ModuleAction>(""), std::nullopt);
    EXPECT_EQ(fromRaw<ModuleLabel>("add_to_watch_list"), ModuleLabel::add_to_watch_list);
    EXPECT_EQ(fromRaw<ModuleLabel>("remove_from_watch_list"), std::nullopt);
    // Pins the row count, so adding a label means updating the enum, its table and this number
    // together.
    EXPECT_EQ(RawValues<ModuleLabel>::table.size(), 13u);
    // Unlike a lookup, `custom` takes any text, the empty one included, and hands it back
    // unchanged.
    EXPECT_EQ(Action::custom("").value(), "");
    EXPECT_EQ(Label::predefined(ModuleLabel::system_permission_screen).value(), "system_permission_screen");
    // Custom and predefined names with the same text give equal `value()` results; telling them
    // apart takes `customText()` or `predefinedName()`.
    EXPECT_EQ(Category::custom("module").value(), Category::predefined(ModuleCategory::Module).value());
    EXPECT_EQ(PushNotificationEventContextConstants::ScreenType::notificationbanner, "noti_banner");
    EXPECT_EQ(PushNotificationEventContextConstants::ButtonNames::notificationbanner, "noti_banner");
}

TEST(InteractedElementTest, UriLabelAndAction) {
    const struct {
        InteractedElement element;
        std::string uri, label, action;
    } cases[] = {
        {InteractedElement::button("Play"), "app://button/Play", "Play", "click"},
        {InteractedElement::custom("button", "kid", "switch"), "app://button/kid", "kid", "switch"},
        {InteractedElement::contentSelection(ContentSourceType::predefined(ContentSource::Search), "show", "42",
                                             "open"),
         "search://show/42", "42", "open"},
        {InteractedElement::contentSelection(ContentSourceType::custom("corvana web"), "a b", "", "view"),
         "corvana web://a b/", "", "view"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.element.uri(), c.uri);
        EXPECT_EQ(c.element.elementLabel(), c.label);
        const auto action = c.element.moduleActionType();
        ASSERT_NE(action.customText(), nullptr) << c.uri;  // never a predefined action, also for "view"
        EXPECT_EQ(action.value(), c.action);
    }
}

// Passes just the inputs of the two derived forms and checks what they work out, so a change to a
// derivation rule shows up here before it reaches the dictionary tests.
TEST(ModuleEventContextTest, InteractAndViewFormsDeriveTheirFields) {
    const auto interact = ModuleEventContext::interact({
        .interactedElement = InteractedElement::button("Play"),
        .contentType = ContentType::predefined(PredefinedContentType::Video),
        .contentId = "123",
        .screenType = "show",
        .campaignName = "spring",
        .humanReadableTitle = "Show",
    });
    EXPECT_EQ(interact.event(), Event::Module::Interact);
    EXPECT_EQ(interact.uri(), "app://video/123");
    EXPECT_EQ(interact.richLabel(), "app: 123 - app://button/Play");
    EXPECT_EQ(interact.richProperty(), "app://button/Play");
    // The action comes from the button element, as no action was passed in.
    EXPECT_EQ(interact.action().value(), "click");
    // The content id travels as a custom label, so `customText()` is non-null here and can be
    // dereferenced.
    EXPECT_EQ(*interact.label().customText(), "123");
    EXPECT_EQ(*interact.category().predefinedName(), ModuleCategory::Module);
    // The derived forms take the subcategory from the content type. The full form would fall back
    // to the category's text, which would be "module" here.
    EXPECT_EQ(interact.subCategory(), "video");
    EXPECT_EQ(interact.property(), "app");
    EXPECT_EQ(interact.language(), "EN");
    EXPECT_EQ(interact.canonicalURL(), std::nullopt);
    EXPECT_EQ(interact.campaignProxyName(), "spring");

    const auto view = ModuleEventContext::view({
        .contentType = ContentType::predefined(PredefinedContentType::Screen),
        .contentId = "",
        .humanReadableTitle = "Home",
        .userConsent = std::nullopt,
        .contentSource = ContentSourceType::predefined(ContentSource::App),
        .screenType = "home",
        .campaignName = "",
        .language = "FR",
    });
    EXPECT_EQ(view.event(), Event::Module::View);
    EXPECT_FALSE(view.interactedElement().has_value());
    EXPECT_EQ(*view.action().predefinedName(), ModuleAction::View);
    // With no element to supply a uri, the rich property equals the plain one, the source text.
    EXPECT_EQ(view.richProperty(), view.property());
    EXPECT_EQ(view.uri(), "app://screen/");
    EXPECT_EQ(view.richLabel(), "app: ");
    // The empty id stays a present value; it is not turned into an absent one.
    EXPECT_EQ(view.contentId(), "");
}

// Sets just the six fields without a default. The three fallbacks work on texts, so a custom
// category fills the subcategory as well as a predefined one would.
TEST(ModuleEventContextTest, DesignatedFormFillsAbsentValuesAndDefaults) {
    const ModuleEventContext c({
        .category = Category::custom("subprofile"),
        .label = Label::predefined(ModuleLabel::view_content),
        .action = Action::predefined(ModuleAction::Display),
        .property = "prop",
        .uri = "app://x",
        .screenType = "profiles",
    });
    EXPECT_EQ(c.subCategory(), "subprofile");
    EXPECT_EQ(c.richLabel(), "view_content");
    EXPECT_EQ(c.richProperty(), "prop");
    EXPECT_EQ(c.event(), Event::Module::View);
    EXPECT_EQ(c.contentSource(), ContentSourceType::predefined(ContentSource::App));
    EXPECT_EQ(c.contentType().value(), "screen");
    EXPECT_EQ(c.language(), "EN");
    EXPECT_EQ(c.humanReadableTitle(), "--");
    // An absent campaign stays absent here, whereas the view and interact forms take a plain
    // string and so store a value.
    EXPECT_EQ(c.campaignProxyName(), std::nullopt);
}

// Returns a fresh value on each call, so a test can alter its copy freely. The event is left at
// its default, View, which means no interacted element is needed until a test switches it to
// Interact.
ModuleEventContext::Fields minimalFields() {
    return {
        .category = Category::predefined(ModuleCategory::Reconsent),
        .label = Label::custom("label"),
        .action = Action::custom("act"),
        .property = "prop",
        .uri = "app://u",
        .screenType = "st",
    };
}

// Compared as a vector, so order counts: the names are sorted by character code, which puts the
// lower-case "consented" and "screenContentSource" after "URI".
const Keys kFifteen{"ContentType",
                    "EventFamilyNameKey",
                    "Language",
                    "ModuleActionKey",
                    "ModuleCategoryKey",
                    "ModuleEventKey",
                    "ModuleLabelKey",
                    "ModulePropertyKey",
                    "ModuleRichLabelKey",
                    "ModuleSubCategoryKey",
                    "ScreenType",
                    "TitleTitle",
                    "URI",
                    "consented",
                    "screenContentSource"};

// Three records are compared with the baseline: a minimal view, an interact event with optional
// values, and one from the view form.
TEST(ModuleDictionaryTest, KeysFollowTheContext) {
    const ContextDict plain = ModuleEventContext(minimalFields()).eventContext();
    EXPECT_EQ(keysOf(plain), kFifteen);
    EXPECT_EQ(*textOf(plain, "ModuleEventKey"), "Module.View");
    EXPECT_EQ(*textOf(plain, "ModuleCategoryKey"), "reconsent");
    // This key carries the rich property, which fell back to "prop" because the minimal fields
    // leave it out.
    EXPECT_EQ(*textOf(plain, "ModulePropertyKey"), "prop");
    // The status is written even when the record has no consent; it then reads Guest.
    EXPECT_EQ(*get_as<ConsentStatus>(plain, "consented"), ConsentStatus::Guest);
    EXPECT_EQ(*get_as<ContentSourceType>(plain, "screenContentSource"),
              ContentSourceType::predefined(ContentSource::App));

    auto interact = minimalFields();
    interact.event = Event::Module::Interact;
    interact.interactedElement = InteractedElement::button("Add");
    // Present but empty: the fallback to `property` applies to an absent value only, so "" must
    // survive to the dictionary.
    interact.richProperty = "";
    // Zero is a real value. Testing the number instead of the optional's presence would drop the
    // key.
    interact.value = 0.0;
    const LinkReferrer referrer(MediaType::Show, "7", ContentSource::Orvio, 1, "Rail", std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, 0, std::nullopt);
    interact.linkReferrer = referrer;
    interact.userConsent = testing_support::trackingConsent("acc-2");
    const ContextDict d = ModuleEventContext(interact).eventContext();
    EXPECT_EQ(*textOf(d, "UserEventValue"), "app://button/Add");
    EXPECT_EQ(*textOf(d, "Trigger"), "user initiated");
    EXPECT_EQ(*textOf(d, "ModuleElementActionNameKey"), "click");
    EXPECT_EQ(*textOf(d, "ModulePropertyKey"), "");  // an empty rich property still counts
    EXPECT_EQ(*get_as<double>(d, "ModuleValueKey"), 0.0);
    EXPECT_EQ(*get_as<LinkReferrer>(d, "LinkReferrer"), referrer);
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::Authenticated);
    EXPECT_EQ(*textOf(d, "accountId"), "acc-2");
    EXPECT_FALSE(d.contains("ModuleInteractedElementKey"));
    // That is 15 + 3 + 2 + 2 = 22. The consent also supplies "consented", but that replaces the
    // baseline entry and adds nothing to the count.
    EXPECT_EQ(d.size(), kFifteen.size() + 3 + 2 + 2);  // interaction keys, value and referrer, account keys

    const ContextDict viewForm = ModuleEventContext::view({.contentType = ContentType::custom("rail"),
                                                           .contentId = "c",
                                                           .humanReadableTitle = "t",
                                                           .contentSource = ContentSourceType::custom("x"),
                                                           .screenType = "s",
                                                           .campaignName = "camp",
                                                           .language = "EN"})
                                     .eventContext();
    EXPECT_EQ(*textOf(viewForm, "Id"), "c");
    EXPECT_EQ(*textOf(viewForm, "Source"), "camp");
    // 15 + 2 = 17: the content id and the campaign are the additions, while the rich label and
    // rich property go under keys the baseline already has.
    EXPECT_EQ(viewForm.size(), kFifteen.size() + 2);
}

// The context is built outside `EXPECT_DEATH`, which shows that construction accepts a missing
// element and that the check sits in `eventContext()`. The test relies on `core::misuse` ending
// the process, and its message is matched as a pattern against the error output.
TEST(ModuleDictionaryDeathTest, InteractWithoutElementIsAProgrammingError) {
    auto fields = minimalFields();
    fields.event = Event::Module::Interact;
    const ModuleEventContext context(fields);
    EXPECT_DEATH(context.eventContext(), "Interacted element is not set for the interact event");
}

// The argument and the context's own event differ on purpose, View against Interact; if they
// agreed, the test could not tell which one names the notification and which one shapes the
// dictionary.
TEST(ModuleEmitterTest, TheArgumentNamesTheEventAndTheContextBuildsTheDictionary) {
    testing_support::RecordingEmitter emitter;
    auto fields = minimalFields();
    fields.event = Event::Module::Interact;
    fields.interactedElement = InteractedElement::custom("button", "kid", "switch");
    const ModuleEventContext context(fields);
    emitModuleEvent(emitter, Event::Module::View, context);

    // Forwards the 23 values to a real context but replaces `eventContext()`. An emitter that
    // rebuilt the dictionary from the getters would therefore post module keys instead of this one
    // entry.
    struct Own : ModuleEventContextProtocol {
        explicit Own(const ModuleEventContext& c) : inner(c) {}
        Event::Module event() const override { return inner.event(); }
        PredefinedOrCustomName<ModuleCategory> category() const override { return inner.category(); }
        ContentType contentType() const override { return inner.contentType(); }
        std::string subCategory() const override { return inner.subCategory(); }
        PredefinedOrCustomName<ModuleLabel> label() const override { return inner.label(); }
        std::string richLabel() const override { return inner.richLabel(); }
        PredefinedOrCustomName<ModuleAction> action() const override { return inner.action(); }
        std::string property() const override { return inner.property(); }
        std::optional<std::string> richProperty() const override { return inner.richProperty(); }
        std::optional<UserConsent> userConsent() const override { return inner.userConsent(); }
        std::string uri() const override { return inner.uri(); }
        std::optional<std::string> canonicalURL() const override { return inner.canonicalURL(); }
        ContentSourceType contentSource() const override { return inner.contentSource(); }
        std::string screenType() const override { return inner.screenType(); }
        std::string language() const override { return inner.language(); }
        std::optional<InteractedElement> interactedElement() const override { return inner.interactedElement(); }
        std::optional<std::string> contentId() const override { return inner.contentId(); }
        std::optional<std::string> campaignProxyName() const override { return inner.campaignProxyName(); }
        std::string humanReadableTitle() const override { return inner.humanReadableTitle(); }
        std::optional<double> value() const override { return inner.value(); }
        std::optional<LinkReferrer> linkReferrer() const override { return inner.linkReferrer(); }
        std::optional<RenderContext> renderContext() const override { return inner.renderContext(); }
        std::optional<CollectionEventContext> collectionContext() const override { return inner.collectionContext(); }
        ContextDict eventContext() const override { return {{"own", ContextValue::boolean(true)}}; }
        // Held by value, so the record does not depend on the lifetime of the context it was made
        // from.
        ModuleEventContext inner;
    };
    emitModuleEventWithContext(emitter, Event::Module::Interact, Own(context));

    // Must be an assertion that stops the test, since the lines below index both entries.
    ASSERT_EQ(emitter.posted.size(), 2u);
    EXPECT_EQ(emitter.posted[0].event, "Module.View");
    EXPECT_EQ(*textOf(emitter.posted[0].context, "ModuleEventKey"), "Module.Interact");
    EXPECT_EQ(*textOf(emitter.posted[0].context, "ModuleElementActionNameKey"), "switch");
    EXPECT_EQ(emitter.posted[1].event, "Module.Interact");
    EXPECT_EQ(emitter.posted[1].context, (ContextDict{{"own", ContextValue::boolean(true)}}));
}

}  // namespace
}  // namespace analytics
