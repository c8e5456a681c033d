/*
 * Builds the dictionary of a subject-preference event on top of a module context and posts it. The
 * constructor feeds shared values into an embedded ModuleEventContext; eventContext() starts from
 * that context's dictionary and then overwrites or adds entries, so the order of the two steps
 * decides which value wins.
 */
#include "analytics/Core/SubjectPreferencesEvent/SubjectPreferencesEventContext.h"

namespace analytics {

// The module label reads `contentType_`, not the moved-from parameter. This relies on
// `contentType_` being declared before `moduleEventContext_`, since members are initialised in
// declaration order.
SubjectPreferencesEventContext::SubjectPreferencesEventContext(
    Category category, ContentType contentType, Source source, ContentSource contentSource, const std::string& property,
    Action action, const std::string& uri, std::string target, const std::string& screenType,
    const std::optional<UserConsent>& userConsent, std::optional<double> value)
    : category_(category),
      contentType_(std::move(contentType)),
      action_(std::move(action)),
      moduleEventContext_(ModuleEventContext::Fields{
          .category = PredefinedOrCustomName<ModuleCategory>::predefined(ModuleCategory::Module),
          .label = PredefinedOrCustomName<ModuleLabel>::custom(contentType_.id()),
          .action = PredefinedOrCustomName<ModuleAction>::predefined(ModuleAction::Display),
          .property = property,
          .userConsent = userConsent,
          .uri = uri,
          .screenType = screenType,
          .value = value,
      }),
      source_(std::move(source)),
      contentSource_(contentSource),
      target_(std::move(target)),
      value_(value) {}

ContextDict SubjectPreferencesEventContext::eventContext() const {
    ContextDict dict = moduleEventContext_.eventContext();
    // Replaces the category set by the module context, which is fixed to Module: a Subject record
    // ends with "subject" here.
    dict.set(ModuleEventContext::eventCategoryKey, ContextValue::text(std::string(toRaw(category_))));
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(eventContentTypeKey, ContextValue::text(contentType_.title()));
    dict.set(eventIDKey, ContextValue::text(contentType_.id()));
    dict.set(eventActionKey, ContextValue::text(action_.value()));
    dict.set(eventSourceKey, ContextValue::text(source_.value()));
    dict.set(eventContentSourceKey, ContextValue::text(std::string(toRaw(contentSource_))));
    dict.set(eventTargetKey, ContextValue::text(target_));
    // Tests for presence, not for zero, so 0.0 is stored. Without a value the key is erased, so
    // none can remain from the module dictionary.
    if (value_) {
        dict.set(eventValueKey, ContextValue::number(*value_));
    } else {
        dict.erase(std::string(eventValueKey));
    }
    return dict;
}

void emitSubjectPreferencesEvent(const AnalyticsEmitter& emitter, Event::SubjectPreferences event,
                                 const SubjectPreferencesEventContextProtocol& eventContextInfo) {
    emitter.emit(toRaw(event), eventContextInfo.eventContext());
}

}  // namespace analytics
