/*
 * Builds the dictionary for module events and posts it through an emitter. The view and interact
 * factories derive labels, address and category from a few caller fields and pass them to one
 * constructor, which fills in missing texts. The dictionary is then assembled from the virtual
 * getters, so any implementer of the protocol gets the same layout, with extra entries for an
 * interact event. The emit functions take the event name separately from the context.
 */
#include "analytics/Core/ModuleEvents/ModuleEventContext.h"

#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/Core/ScreenEvents/ScreenEventContext.h"
#include "analytics/Core/UserEvents/UserEventContext.h"
#include "core/Misuse.h"

namespace analytics {

namespace {

using IK = MediaEventContext::InfoKey;
using EK = MediaEventContext::EventKey;
using M = ModuleEventContext;

std::string_view key(IK k) {
    return toRaw(k);
}

}  // namespace

// Required values are written always and optional ones only when present, so a missing key means
// absent, not empty. Consent status is the exception: it is written even when there is no consent.
ContextDict ModuleEventContextProtocol::eventContext() const {
    ContextDict dict;
    // Read once, so the event name in the dictionary and the interact branch below agree.
    const Event::Module moduleEvent = event();
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(M::eventKey, ContextValue::text(std::string(toRaw(moduleEvent))));
    dict.set(M::eventCategoryKey, ContextValue::text(category().value()));
    dict.set(M::eventSubCategoryKey, ContextValue::text(subCategory()));
    dict.set(M::eventLabelKey, ContextValue::text(label().value()));
    dict.set(M::eventRichLabelKey, ContextValue::text(richLabel()));
    dict.set(M::eventActionKey, ContextValue::text(action().value()));
    // A rich property takes the place of the plain one under the same key; the plain value is then
    // not sent. For an interact built here, this means the element's address is sent instead of
    // the source name.
    auto rich = richProperty();
    dict.set(M::eventPropertyKey, ContextValue::text(rich ? std::move(*rich) : property()));
    dict.set(toRaw(EK::ScreenType), ContextValue::text(screenType()));
    dict.set(key(IK::URI), ContextValue::text(uri()));
    if (auto canonical = canonicalURL()) dict.set(key(IK::CanonicalUrl), ContextValue::text(std::move(*canonical)));
    dict.set(key(IK::ContentType), ContextValue::text(contentType().value()));
    dict.set(key(IK::Language), ContextValue::text(language()));
    if (auto id = contentId()) dict.set(key(IK::Id), ContextValue::text(std::move(*id)));
    // The campaign name travels under the general "source" key of the media vocabulary; the
    // content source has its own key further down.
    if (auto campaign = campaignProxyName()) dict.set(key(IK::Source), ContextValue::text(std::move(*campaign)));
    dict.set(key(IK::TitleTitle), ContextValue::text(humanReadableTitle()));
    // Kept in a local because it is used twice: for the status here and for the user entries at
    // the end.
    const auto consent = userConsent();
    dict.set(UserConsent::InfoKeys::consented, ContextValue::typed(consentStatus(consent)));
    dict.set(ScreenEventContext::contentSourceKey, ContextValue::typed(contentSource()));
    if (auto render = renderContext()) dict.set(key(IK::RenderContext), ContextValue::typed(std::move(*render)));
    if (auto collection = collectionContext()) {
        dict.set(CollectionEventContext::contextInfoKey, ContextValue::typed(std::move(*collection)));
    }
    if (auto referrer = linkReferrer()) dict.set(key(IK::LinkReferrer), ContextValue::typed(std::move(*referrer)));
    if (const auto v = value()) dict.set(M::eventValueKey, ContextValue::number(*v));

    // An element supplied with any other event is ignored, so these three entries mark an
    // interaction.
    if (moduleEvent == Event::Module::Interact) {
        if (const auto element = interactedElement()) {
            dict.set(UserEventContext::eventValue, ContextValue::text(element->uri()));
            dict.set(toRaw(EK::Trigger), ContextValue::text("user initiated"));
            dict.set(M::InteractedElementActionNameKey, ContextValue::text(element->moduleActionType().value()));
        } else {
            // An interact event needs an element. If the misuse call returns, the dictionary still
            // goes out, without the three entries above.
            core::misuse("Interacted element is not set for the interact event");
        }
    }
    return addUserContext(consent, std::move(dict));
}

// Missing texts fall back to plainer ones: the subcategory to the category's text, the rich label
// to the label's, the rich property to the property. Category and label are copied, not moved, so
// the fallbacks can still read them. Members are initialised in the order the class declares them,
// whatever the order here, so richProperty_ must be declared before property_, which moves the
// text away.
ModuleEventContext::ModuleEventContext(Fields f)
    : event_(f.event),
      category_(f.category),
      subCategory_(f.subCategory ? std::move(*f.subCategory) : f.category.value()),
      label_(f.label),
      richLabel_(f.richLabel ? std::move(*f.richLabel) : f.label.value()),
      richProperty_(f.richProperty ? std::move(f.richProperty) : std::optional<std::string>(f.property)),
      action_(std::move(f.action)),
      property_(std::move(f.property)),
      userConsent_(std::move(f.userConsent)),
      uri_(std::move(f.uri)),
      canonicalURL_(std::move(f.canonicalURL)),
      contentSource_(std::move(f.contentSource)),
      screenType_(std::move(f.screenType)),
      language_(std::move(f.language)),
      interactedElement_(std::move(f.interactedElement)),
      contentId_(std::move(f.contentId)),
      campaignProxyName_(std::move(f.campaignName)),
      humanReadableTitle_(std::move(f.humanReadableTitle)),
      contentType_(std::move(f.contentType)),
      value_(f.value),
      collectionContext_(std::move(f.collectionContext)),
      renderContext_(std::move(f.renderContext)),
      linkReferrer_(std::move(f.linkReferrer)) {}

ModuleEventContext ModuleEventContext::view(ViewFields f) {
    // Source and type are turned into text first, because both objects are moved into the fields
    // below while their texts are used several times.
    const std::string source = f.contentSource.asString();
    const std::string type = f.contentType.value();
    // Designated initialisers must follow the declaration order of Fields, and they are evaluated
    // in that order. The content id is copied each time, since several fields need it.
    return ModuleEventContext(Fields{
        .event = Event::Module::View,
        .interactedElement = std::nullopt,
        .category = PredefinedOrCustomName<ModuleCategory>::predefined(ModuleCategory::Module),
        .subCategory = type,
        .label = PredefinedOrCustomName<ModuleLabel>::custom(f.contentId),
        .richLabel = source + ": " + f.contentId,
        .action = PredefinedOrCustomName<ModuleAction>::predefined(ModuleAction::View),
        .property = source,
        .richProperty = std::nullopt,
        .userConsent = std::move(f.userConsent),
        .uri = source + "://" + type + "/" + f.contentId,
        .canonicalURL = std::nullopt,
        .contentSource = std::move(f.contentSource),
        .contentId = f.contentId,
        .screenType = std::move(f.screenType),
        .contentType = std::move(f.contentType),
        .language = std::move(f.language),
        .campaignName = std::move(f.campaignName),
        .humanReadableTitle = std::move(f.humanReadableTitle),
        .value = f.value,
        .collectionContext = std::move(f.collectionContext),
        .renderContext = std::move(f.renderContext),
        .linkReferrer = std::move(f.linkReferrer),
    });
}

ModuleEventContext ModuleEventContext::interact(InteractFields f) {
    const std::string source = f.contentSource.asString();
    const std::string type = f.contentType.value();
    // Address and action must be taken before the element is moved, which happens in the second
    // field, ahead of those that use them.
    const std::string elementUri = f.interactedElement.uri();
    auto action = f.interactedElement.moduleActionType();
    return ModuleEventContext(Fields{
        .event = Event::Module::Interact,
        .interactedElement = std::move(f.interactedElement),
        .category = PredefinedOrCustomName<ModuleCategory>::predefined(ModuleCategory::Module),
        .subCategory = type,
        .label = PredefinedOrCustomName<ModuleLabel>::custom(f.contentId),
        .richLabel = source + ": " + f.contentId + " - " + elementUri,
        .action = std::move(action),
        .property = source,
        .richProperty = elementUri,
        .userConsent = std::move(f.userConsent),
        .uri = source + "://" + type + "/" + f.contentId,
        .canonicalURL = std::nullopt,
        .contentSource = std::move(f.contentSource),
        .contentId = f.contentId,
        .screenType = std::move(f.screenType),
        .contentType = std::move(f.contentType),
        .language = std::move(f.language),
        .campaignName = std::move(f.campaignName),
        .humanReadableTitle = std::move(f.humanReadableTitle),
        .value = f.value,
        .collectionContext = std::move(f.collectionContext),
        .renderContext = std::move(f.renderContext),
        .linkReferrer = std::move(f.linkReferrer),
    });
}

// The posted name comes from the event argument, while the dictionary follows the context's own
// event. Callers need to pass the same one in both.
void emitModuleEvent(const AnalyticsEmitter& emitter, Event::Module event, const ModuleEventContext& eventContextInfo) {
    emitter.emit(toRaw(event), eventContextInfo.eventContext());
}

// Accepts any implementer of the protocol, not just the stored record; the same agreement between
// argument and context applies.
void emitModuleEventWithContext(const AnalyticsEmitter& emitter, Event::Module event,
                                const ModuleEventContextProtocol& context) {
    emitter.emit(toRaw(event), context.eventContext());
}

}  // namespace analytics
