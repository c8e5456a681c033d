#pragma once
// The module record: what a user saw of, or did with, a part of a screen (a button, a prompt, a rail).
//
// Three ways to build one: the full form (`Fields`, designated initialisers with the defaults below), the view
// form and the interact form, which derive category, label, action, property and uri from a content id:
//
//   auto c = ModuleEventContext::interact({.interactedElement = InteractedElement::button("Play"),
//                                          .contentType = ContentType::predefined(PredefinedContentType::Video),
//                                          .contentId = "123", .screenType = "show", .campaignName = "",
//                                          .humanReadableTitle = "Show"});
//   c.uri();        // "app://video/123"
//   c.richLabel();  // "app: 123 - app://button/Play"
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/ModuleEvents/ModuleEventContextProtocol.h"

namespace analytics {

class ModuleEventContext final : public ModuleEventContextProtocol {
public:
    static constexpr std::string_view eventKey = "ModuleEventKey";
    static constexpr std::string_view eventLabelKey = "ModuleLabelKey";
    static constexpr std::string_view eventRichLabelKey = "ModuleRichLabelKey";
    static constexpr std::string_view eventPropertyKey = "ModulePropertyKey";
    static constexpr std::string_view eventCategoryKey = "ModuleCategoryKey";
    static constexpr std::string_view eventSubCategoryKey = "ModuleSubCategoryKey";
    static constexpr std::string_view eventActionKey = "ModuleActionKey";
    static constexpr std::string_view eventValueKey = "ModuleValueKey";
    /// Part of the vocabulary; the module dictionary does not write it.
    static constexpr std::string_view InteractedElementKey = "ModuleInteractedElementKey";
    static constexpr std::string_view InteractedElementActionNameKey = "ModuleElementActionNameKey";

    /// The full form's arguments. `category`, `label`, `action`, `property`, `uri` and `screenType` have no
    /// default. An absent `subCategory` becomes `category.value()`, an absent `richLabel` `label.value()`, an
    /// absent `richProperty` `property`; `campaignName` is stored as `campaignProxyName`.
    struct Fields {
        Event::Module event = Event::Module::View;
        std::optional<InteractedElement> interactedElement = std::nullopt;
        PredefinedOrCustomName<ModuleCategory> category;
        std::optional<std::string> subCategory = std::nullopt;
        PredefinedOrCustomName<ModuleLabel> label;
        std::optional<std::string> richLabel = std::nullopt;
        PredefinedOrCustomName<ModuleAction> action;
        std::string property;
        std::optional<std::string> richProperty = std::nullopt;
        std::optional<UserConsent> userConsent = std::nullopt;
        std::string uri;
        std::optional<std::string> canonicalURL = std::nullopt;
        ContentSourceType contentSource = ContentSourceType::predefined(ContentSource::App);
        std::optional<std::string> contentId = std::nullopt;
        std::string screenType;
        ContentType contentType = ContentType::predefined(PredefinedContentType::Screen);
        std::string language = "EN";
        std::optional<std::string> campaignName = std::nullopt;
        std::string humanReadableTitle = "--";
        std::optional<double> value = std::nullopt;
        std::optional<CollectionEventContext> collectionContext = std::nullopt;
        std::optional<RenderContext> renderContext = std::nullopt;
        std::optional<LinkReferrer> linkReferrer = std::nullopt;
    };

    /// The view form's arguments (no defaults).
    struct ViewFields {
        ContentType contentType;
        std::string contentId;
        std::string humanReadableTitle;
        std::optional<UserConsent> userConsent = std::nullopt;
        ContentSourceType contentSource;
        std::string screenType;
        std::string campaignName;
        std::string language;
        std::optional<double> value = std::nullopt;
        std::optional<CollectionEventContext> collectionContext = std::nullopt;
        std::optional<RenderContext> renderContext = std::nullopt;
        std::optional<LinkReferrer> linkReferrer = std::nullopt;
    };

    /// The interact form's arguments; the source defaults to the app and the language to "EN".
    struct InteractFields {
        InteractedElement interactedElement;
        ContentType contentType;
        std::string contentId;
        std::optional<UserConsent> userConsent = std::nullopt;
        ContentSourceType contentSource = ContentSourceType::predefined(ContentSource::App);
        std::string screenType;
        std::string campaignName;
        std::string humanReadableTitle;
        std::string language = "EN";
        std::optional<double> value = std::nullopt;
        std::optional<CollectionEventContext> collectionContext = std::nullopt;
        std::optional<RenderContext> renderContext = std::nullopt;
        std::optional<LinkReferrer> linkReferrer = std::nullopt;
    };

    explicit ModuleEventContext(Fields fields);
    /// A "Module.View" context: category module, label = the content id, action view, property and rich
    /// property = the source, uri "<source>://<type>/<content id>", rich label "<source>: <content id>".
    static ModuleEventContext view(ViewFields fields);
    /// A "Module.Interact" context: as the view form, with the element's action, rich property = the element's
    /// uri and rich label "<source>: <content id> - <element uri>".
    static ModuleEventContext interact(InteractFields fields);

    Event::Module event() const override { return event_; }
    PredefinedOrCustomName<ModuleCategory> category() const override { return category_; }
    ContentType contentType() const override { return contentType_; }
    std::string subCategory() const override { return subCategory_; }
    PredefinedOrCustomName<ModuleLabel> label() const override { return label_; }
    std::string richLabel() const override { return richLabel_; }
    PredefinedOrCustomName<ModuleAction> action() const override { return action_; }
    std::string property() const override { return property_; }
    std::optional<std::string> richProperty() const override { return richProperty_; }
    std::optional<UserConsent> userConsent() const override { return userConsent_; }
    std::string uri() const override { return uri_; }
    std::optional<std::string> canonicalURL() const override { return canonicalURL_; }
    ContentSourceType contentSource() const override { return contentSource_; }
    std::string screenType() const override { return screenType_; }
    std::string language() const override { return language_; }
    std::optional<InteractedElement> interactedElement() const override { return interactedElement_; }
    std::optional<std::string> contentId() const override { return contentId_; }
    std::optional<std::string> campaignProxyName() const override { return campaignProxyName_; }
    std::string humanReadableTitle() const override { return humanReadableTitle_; }
    std::optional<double> value() const override { return value_; }
    std::optional<LinkReferrer> linkReferrer() const override { return linkReferrer_; }
    std::optional<RenderContext> renderContext() const override { return renderContext_; }
    std::optional<CollectionEventContext> collectionContext() const override { return collectionContext_; }

private:
    Event::Module event_;
    PredefinedOrCustomName<ModuleCategory> category_;
    std::string subCategory_;
    PredefinedOrCustomName<ModuleLabel> label_;
    std::string richLabel_;
    std::optional<std::string> richProperty_;
    PredefinedOrCustomName<ModuleAction> action_;
    std::string property_;
    std::optional<UserConsent> userConsent_;
    std::string uri_;
    std::optional<std::string> canonicalURL_;
    ContentSourceType contentSource_;
    std::string screenType_;
    std::string language_;
    std::optional<InteractedElement> interactedElement_;
    std::optional<std::string> contentId_;
    std::optional<std::string> campaignProxyName_;
    std::string humanReadableTitle_;
    ContentType contentType_;
    std::optional<double> value_;
    std::optional<CollectionEventContext> collectionContext_;
    std::optional<RenderContext> renderContext_;
    std::optional<LinkReferrer> linkReferrer_;
};

/// Module events, posted through the given emitter. The `event` argument only names the notification: the
/// dictionary follows the context's own event.
void emitModuleEvent(const AnalyticsEmitter& emitter, Event::Module event, const ModuleEventContext& eventContextInfo);
/// The same for any module record, through its own `eventContext()`.
void emitModuleEventWithContext(const AnalyticsEmitter& emitter, Event::Module event,
                                const ModuleEventContextProtocol& context);

}  // namespace analytics
