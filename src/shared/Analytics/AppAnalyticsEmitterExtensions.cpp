/*
 * Builds the watchlist event of a show and gates the unstructured event behind configuration.
 * emitWatchlistEvent() has watchlistEventContext() assemble the context and passes it straight to
 * the emitter, so the consent in it is the one the shared profile manager holds at that moment.
 */
#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"

#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

analytics::ModuleEventContext watchlistEventContext(bool isAdding, const std::string& showTitle,
                                                    const std::string& canonicalURL,
                                                    const std::optional<analytics::LinkReferrer>& linkReferer) {
    using namespace analytics;
    // The label vocabulary names only the adding case.
    ModuleEventContext::Fields f{
        .event = Event::Module::Interact,
        .interactedElement = InteractedElement::button(isAdding ? "add_to_watch_list" : "remove_from_watch_list"),
        .category = PredefinedOrCustomName<ModuleCategory>::predefined(ModuleCategory::Module),
        .label = isAdding ? PredefinedOrCustomName<ModuleLabel>::predefined(ModuleLabel::add_to_watch_list)
                          : PredefinedOrCustomName<ModuleLabel>::custom("remove_from_watch_list"),
        .action = PredefinedOrCustomName<ModuleAction>::custom("interact"),
        .property = isAdding ? "added" : "removed",
        .userConsent = SubprofilesManager::shared()->userConsent(),
        .uri = "orvio://show/" + showTitle,
        .canonicalURL = canonicalURL,
        .contentSource = ContentSourceType::predefined(ContentSource::Orvio),
        .screenType = "show",
        .contentType = ContentType::predefined(PredefinedContentType::Screen),
        .humanReadableTitle = isAdding ? "Add to watchlist" : "Remove from watchlist",
        .linkReferrer = linkReferer,
    };
    // The fields are handed over by move, as f is not used again.
    return ModuleEventContext(std::move(f));
}

void emitWatchlistEvent(const analytics::AnalyticsEmitter& emitter, bool isAdding, const std::string& showTitle,
                        const std::string& canonicalURL, const std::optional<analytics::LinkReferrer>& linkReferer) {
    // The event is named here and again in the context's event field; the two must be changed
    // together.
    analytics::emitModuleEvent(emitter, analytics::Event::Module::Interact,
                               watchlistEventContext(isAdding, showTitle, canonicalURL, linkReferer));
}

void emitUnstructuredEventIfEnabled(const analytics::AnalyticsEmitter& emitter, const JEXConfigProvider& jexConfig,
                                    const std::string& label,
                                    const std::optional<std::map<std::string, std::string>>& firebaseCustomDimensions,
                                    bool shouldAddPrefixToLabel) {
    // Checked before anything is emitted, so a disabled switch leaves the emitter untouched and
    // the caller gets no sign of it.
    if (!jexConfig.emitUnstructuredEventEnabled()) return;
    analytics::emitUnstructuredEvent(emitter, label, firebaseCustomDimensions, shouldAddPrefixToLabel);
}

}  // namespace orvio
