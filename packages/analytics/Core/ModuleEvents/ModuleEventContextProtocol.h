#pragma once
// What any module record supplies (23 values) and the module dictionary built from them, carried by every
// "Module.View" and "Module.Interact" event.
#include <optional>
#include <string>

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/ContentType.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/ModuleEvents/InteractedElement.h"
#include "analytics/Core/ModuleEvents/PredefinedOrCustomName.h"

namespace analytics {

class ModuleEventContextProtocol : public AnalyticEventContextProtocol {
public:
    virtual Event::Module event() const = 0;
    virtual PredefinedOrCustomName<ModuleCategory> category() const = 0;
    virtual ContentType contentType() const = 0;
    virtual std::string subCategory() const = 0;
    virtual PredefinedOrCustomName<ModuleLabel> label() const = 0;
    virtual std::string richLabel() const = 0;
    virtual PredefinedOrCustomName<ModuleAction> action() const = 0;
    virtual std::string property() const = 0;
    virtual std::optional<std::string> richProperty() const = 0;
    virtual std::optional<UserConsent> userConsent() const = 0;
    virtual std::string uri() const = 0;
    virtual std::optional<std::string> canonicalURL() const = 0;
    virtual ContentSourceType contentSource() const = 0;
    virtual std::string screenType() const = 0;
    virtual std::string language() const = 0;
    virtual std::optional<InteractedElement> interactedElement() const = 0;
    virtual std::optional<std::string> contentId() const = 0;
    virtual std::optional<std::string> campaignProxyName() const = 0;
    virtual std::string humanReadableTitle() const = 0;
    virtual std::optional<double> value() const = 0;
    virtual std::optional<LinkReferrer> linkReferrer() const = 0;
    virtual std::optional<RenderContext> renderContext() const = 0;
    virtual std::optional<CollectionEventContext> collectionContext() const = 0;

    Event::Family eventFamily() const override { return Event::Family::Module; }
    /// The module dictionary: family name, "ModuleEventKey" and the category, label, action and property keys,
    /// "ScreenType", "URI", "ContentType", "Language", "TitleTitle", "consented", "screenContentSource" always;
    /// "CanonicalUrl", "Id", "Source" (campaign), "RenderContext", the collection record, "LinkReferrer" and
    /// "ModuleValueKey" when present. An interact event adds "UserEventValue" (the element's uri), "Trigger" =
    /// "user initiated" and "ModuleElementActionNameKey"; an interact event without an element is a
    /// programming error (reported through `core::misuse`; release builds leave those three keys out). The
    /// consent's entries are merged last.
    ContextDict eventContext() const override;
};

}  // namespace analytics
