/*
 * Builds and posts the App.unstructured event. emitUnstructuredEvent shortens the label, puts it
 * with the parameters into a context object, and hands that object's contextInfo to the emitter.
 */
#include "analytics/Core/UserEvents/UnstructuredEventEmitter.h"

#include "foundation/Text.h"

namespace analytics {

namespace {
constexpr std::size_t kNameLength = 40;
constexpr std::size_t kValueLength = 100;
}  // namespace

ContextDict UnstructuredEventContext::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(labelKey, ContextValue::text(label_));
    // The prefix counts towards the limit: "ue_" takes 3 of the 40 characters, which leaves 37 for
    // the parameter's own name.
    for (const auto& [name, value] : parameters_) {
        dict.set(foundation::text::prefixGraphemes(std::string(eventStringKeyPrefix) + name, kNameLength),
                 ContextValue::text(foundation::text::prefixGraphemes(value, kValueLength)));
    }
    return dict;
}

void emitUnstructuredEvent(const AnalyticsEmitter& emitter, const std::string& label,
                           const std::optional<std::map<std::string, std::string>>& firebaseCustomDimensions,
                           bool shouldAddPrefixToLabel) {
    std::string name = foundation::text::prefixGraphemes(label, kNameLength);
    // A label of 40 characters loses its last three here, since "ue_" and its first 37 already
    // fill the limit.
    if (shouldAddPrefixToLabel) {
        name = foundation::text::prefixGraphemes(std::string(UnstructuredEventContext::eventStringKeyPrefix) + name,
                                                 kNameLength);
    }
    // An absent parameter map counts as an empty one, so the event still goes out.
    const UnstructuredEventContext context(std::move(name),
                                           firebaseCustomDimensions.value_or(std::map<std::string, std::string>{}));
    emitter.emit(toRaw(Event::App::Unstructured), context.contextInfo());
}

}  // namespace analytics
