/*
 * Checks that a subject-preference dictionary keeps the module entries, overrides some of them and
 * adds its own, and that the emitter posts it under the requested event name. A helper fixes the
 * arguments that do not vary, so the tests choose category, item, action, source and value.
 */
#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/ContextBuilders.h"

#include "analytics/Core/SubjectPreferencesEvent/SubjectPreferencesEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

using testing_support::textIn;

using SP = SubjectPreferencesEventContext;

// Takes the action before the source, while the constructor wants the source first; the call below
// puts them in its order.
SP context(SP::Category category, SP::ContentType type, SP::Action action, SP::Source source,
           std::optional<double> value) {
    return SP(category, std::move(type), std::move(source), SP::ContentSource::Corvana, "prop", std::move(action),
              "app://subjects", "follow", "subjects", std::nullopt, value);
}

TEST(SubjectPreferencesTest, DictionaryExtendsTheModuleView) {
    const SP subject = context(SP::Category::Subject, SP::ContentType::subject("x"), SP::Action::custom(""),
                               SP::Source::talveryContentPreference(), std::nullopt);
    const ContextDict d = subject.eventContext();
    EXPECT_EQ(textIn(d, "EventFamilyNameKey"), "subjectPreferences");
    EXPECT_EQ(textIn(d, "ModuleCategoryKey"), "subject");
    // The module entries survive the extension: this still says "Module.View", and
    // "ModuleActionKey" stays "display" beside the separate "eventActionKey".
    EXPECT_EQ(textIn(d, "ModuleEventKey"), "Module.View");
    // The item's identifier "x" appears twice, as the module label and as "eventIDKey".
    EXPECT_EQ(textIn(d, "ModuleLabelKey"), "x");
    EXPECT_EQ(textIn(d, "ModuleActionKey"), "display");
    EXPECT_EQ(textIn(d, "ModulePropertyKey"), "prop");
    EXPECT_EQ(textIn(d, "eventContentTypeKey"), "subject");
    EXPECT_EQ(textIn(d, "eventIDKey"), "x");
    // An empty custom action stays empty; the "click" default applies when no custom text was
    // given at all.
    EXPECT_EQ(textIn(d, "eventActionKey"), "");
    EXPECT_EQ(textIn(d, "eventSourceKey"), "talvery-content-preference");
    EXPECT_EQ(textIn(d, "eventContentSourceKey"), "corvana");
    EXPECT_EQ(textIn(d, "eventTargetKey"), "follow");
    // Without a value, both the subject-preference key and the module's key are absent.
    EXPECT_FALSE(d.contains("eventValueKey"));
    EXPECT_FALSE(d.contains("ModuleValueKey"));

    const ContextDict zero = context(SP::Category::Module, SP::ContentType::article("a"), SP::Action::click(),
                                     SP::Source::custom("feed"), 0.0)
                                 .eventContext();
    // Zero is a real value and must reach both keys, unlike the nullopt case above.
    EXPECT_EQ(*get_as<double>(zero, "eventValueKey"), 0.0);
    EXPECT_EQ(*get_as<double>(zero, "ModuleValueKey"), 0.0);
    EXPECT_EQ(textIn(zero, "eventActionKey"), "click");
    EXPECT_EQ(textIn(zero, "eventSourceKey"), "feed");
    EXPECT_EQ(textIn(zero, "eventContentTypeKey"), "article");
    EXPECT_EQ(textIn(zero, "ModuleCategoryKey"), "module");

    // Raw names match by case: the table holds "module", so "Module" finds nothing.
    EXPECT_EQ(fromRaw<SP::Category>("Module"), std::nullopt);
    EXPECT_EQ(fromRaw<SP::ContentSource>("corvana"), SP::ContentSource::Corvana);
}

TEST(SubjectPreferencesTest, EmitterPostsTheEventNameWithTheContext) {
    testing_support::RecordingEmitter emitter;
    const SP c = context(SP::Category::Module, SP::ContentType::article("a"), SP::Action::click(),
                         SP::Source::talveryContentPreference(), std::nullopt);
    // The same context goes out under both names, so the name comes from the event argument and
    // not from the context.
    emitSubjectPreferencesEvent(emitter, Event::SubjectPreferences::Nudge, c);
    emitSubjectPreferencesEvent(emitter, Event::SubjectPreferences::Interact, c);
    ASSERT_EQ(emitter.posted.size(), 2u);
    EXPECT_EQ(emitter.posted[0].event, "SubjectPreferences.Nudge");
    EXPECT_EQ(emitter.posted[1].event, "SubjectPreferences.Interact");
    EXPECT_EQ(emitter.posted[1].context, c.eventContext());
}

}  // namespace
}  // namespace analytics
